// Compiles a resource script: its string tables, icons and dialogs.
#pragma once

#include <filesystem>

#include "diagnostic.h"
#include "model.h"

namespace rc {

// Files the script names (headers, icons) are found relative to the file naming them.
Outcome<Script> parse_script(const std::filesystem::path& rc_file);

}  // namespace rc
