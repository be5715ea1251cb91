// Where the platform looks for help files (docs/helpfile.md).
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace plat::help {

// The folders searched, in order: those of the override (the product's NAME_HELP_PATH,
// folders separated by ':') when it is set and not empty;
// else the program's own folder, then the installed data folder (found from the program's
// folder: ../share/NAME for a program in bin/).
std::vector<std::filesystem::path> help_search_dirs(const char* override_path, const std::filesystem::path& program_dir,
                                                    const std::filesystem::path& data_dir);

// A name without a folder in it; only such names are looked up.
bool plain_file_name(std::string_view name);

// The first folder's file of that name, if the name is a plain file name.
std::optional<std::filesystem::path> find_help_file(std::string_view name,
                                                    const std::vector<std::filesystem::path>& dirs);

}  // namespace plat::help
