// The user's folders by the XDG rules, named after the product, and private folders made in
// them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/result.h"

namespace plat {

// The user's home: HOME when it is absolute, else the passwd entry's; none without either.
std::optional<std::filesystem::path> home_dir();

// The store's folder when none is given: $XDG_CONFIG_HOME/NAME, else ~/.config/NAME,
// NAME the product's.
// Relative values of either variable are ignored, as the XDG rules say.
std::filesystem::path default_profile_dir();

// Where the program keeps what it can make again: $XDG_CACHE_HOME/NAME, else
// ~/.cache/NAME; empty when there is no home.
std::filesystem::path default_cache_dir();

// Makes dir and its missing parents, each 0700 (given to its parent's owner when run as
// root); why not, when that cannot be done or dir is not a folder, with errno as the failed
// call left it.
Result<void> make_private_folders(const std::filesystem::path& dir);

// Run as root on a user's folder, what the program makes belongs to that folder's owner, so
// the user can still read and write it afterwards.
bool give_to_folder_owner(int fd, const std::filesystem::path& folder);

}  // namespace plat
