// Reads a module-definition file: NAME (or MODULE), DESCRIPTION, EXETYPE, PROTMODE, STUB,
// CODE, DATA, HEAPSIZE, STACKSIZE and EXPORTS. A ';' starts a comment.
#pragma once

#include <filesystem>

#include "diagnostic.h"
#include "model.h"

namespace rc {

Outcome<Module> parse_def(const std::filesystem::path& def_file);

}  // namespace rc
