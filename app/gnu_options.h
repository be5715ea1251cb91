// The two long options every GNU program answers, beside the saver's own command lines:
// --help and --version. Needs nothing but the C++ library, so the launcher can answer them too.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>

namespace app {

// When the arguments are exactly "--help" or "--version", prints the usage or the name and
// version to out and gives the exit code (0; 1 when out cannot be written). Nothing for
// every other command line, which keeps the meaning the saver's rules give it.
std::optional<int> answer_gnu_options(std::span<const std::string> args, std::FILE* out);

}  // namespace app
