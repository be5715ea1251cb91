// Where the platform looks for help files (docs/helpfile.md).
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace plat::help {

// The folders searched, in order: those of the override (the product's NAME_HELP_PATH,
// folders separated by ':') when it is set and not empty;
// else the program's own folder, then the installed data folder (installed_data_dir).
std::vector<std::filesystem::path> help_search_dirs(const char* override_path, const std::filesystem::path& program_dir,
                                                    const std::filesystem::path& data_dir);

// The data folder of an installed program: for a program in one of the install folders (as
// relative to the prefix, e.g. bin and libexec/NAME), the prefix is what comes before that
// folder in the program's own path, so that any prefix and a relocated copy of the installed
// tree find their own file. Empty for a program elsewhere, such as the build folder.
std::filesystem::path installed_data_dir(const std::filesystem::path& program_dir,
                                         const std::vector<std::filesystem::path>& program_install_dirs,
                                         const std::filesystem::path& data_install_dir);

// A name without a folder in it; only such names are looked up.
bool plain_file_name(std::string_view name);

// The first folder's file of that name, if the name is a plain file name.
std::optional<std::filesystem::path> find_help_file(std::string_view name,
                                                    const std::vector<std::filesystem::path>& dirs);

}  // namespace plat::help
