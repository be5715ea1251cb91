// Hack mode's command line: the options another saver framework (xscreensaver) runs the saver
// with, inside a window of its own, and the settings its settings GUI passes.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "kernel/profile_overrides.h"

namespace plat {

// A setting that a hack-mode option sets: -OPTION N stores N (negated with negate) under the
// key of the section, for N from low to high. The program names its own.
struct HackSetting {
    std::string_view option;
    std::string_view value_name;  // in the usage: "-speed MS"
    const char* section;
    const char* key;
    long low, high;
    bool negate;
};

struct HackMode {
    unsigned long window = 0;                // 0: the root window
    std::vector<ProfileOverride> settings;  // stand in front of control.ini for this run
};

// Hack mode when the arguments hold -root or -window-id ID, or when framework_window (the
// value of XSCREENSAVER_WINDOW) names a window and the arguments are hack options only; then
// the window is framework_window unless -window-id names one. Besides those, the options are
// the program's settings; each may also start with two dashes. Nothing when the command line
// is not hack mode's; an error for a hack-mode command line that holds anything else.
Result<std::optional<HackMode>> parse_hack_mode(std::span<const std::string> args, const char* framework_window,
                                                std::span<const HackSetting> settings);

}  // namespace plat
