// olvenar --add-to-xscreensaver and --remove-from-xscreensaver: the saver listed in, or
// taken out of, the programs of the user's ~/.xscreensaver, in one step.
#pragma once

#include <cstdio>
#include <filesystem>
#include <span>

namespace app {

// Exit codes beside 0 (done, or nothing to do): the file could not be read or written, and
// xscreensaver's installed defaults, needed to make a missing list, are not there.
inline constexpr int kJoinFailed = 1;
inline constexpr int kJoinNoXScreenSaver = 69;

struct JoinPlaces {
    std::filesystem::path file;  // ~/.xscreensaver
    // xscreensaver's installed defaults, the first one found counting.
    std::span<const std::filesystem::path> app_defaults;
};

// Where xscreensaver keeps them: the user's home, Debian's app-defaults folder and the usual one.
JoinPlaces xscreensaver_places();

// Each prints one line, on out when it is done and on err when it is not, and gives the exit
// code.
int add_to_xscreensaver(const JoinPlaces& places, std::FILE* out, std::FILE* err);
int remove_from_xscreensaver(const JoinPlaces& places, std::FILE* out, std::FILE* err);

}  // namespace app
