// Where the saver's full program lives: beside this one in a build, else where the package
// installs it, found from this program's own folder.
#pragma once

#include <filesystem>
#include <optional>

namespace guardian {

std::optional<std::filesystem::path> program_path();

}  // namespace guardian
