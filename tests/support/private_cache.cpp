// Linked into every test program that starts the font library: its kept answers go to a
// cache folder of the program's own, removed at its end, never to the user's, and test
// programs running side by side do not share them.
#include <stdlib.h>

#include "temp_folder.h"

namespace {

struct PrivateCache {
    support::TempFolder folder{"olvenar-cache"};
    PrivateCache() { ::setenv("XDG_CACHE_HOME", folder.path().c_str(), 1); }
};

const PrivateCache cache;

}  // namespace
