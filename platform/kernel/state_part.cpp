/*
 * Reports the named part on stderr and aborts, so current_part never dereferences null.
 */
#include "kernel/state_part.h"

#include <cstdio>
#include <cstdlib>

namespace plat {

void state_part_missing(const char* part) {
    std::fprintf(stderr, "platform: its %s state is used outside the program's run\n", part);
    std::abort();
}

}  // namespace plat
