// The long options, beside the saver's own command lines: the two every GNU program answers,
// --help and --version, and the two that join xscreensaver and leave it.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>

namespace app {

// When the arguments are exactly "--help" or "--version", prints the usage or the name and
// version to out and gives the exit code (0; 1 when out cannot be written); for
// "--add-to-xscreensaver" and "--remove-from-xscreensaver", edits ~/.xscreensaver and says so
// (xscreensaver_join.h). Nothing for every other command line, which keeps the meaning the
// saver's rules give it.
std::optional<int> answer_gnu_options(std::span<const std::string> args, std::FILE* out);

}  // namespace app
