// The saver's entry in the `programs:` resource of xscreensaver's file (~/.xscreensaver, an
// X resource file): found, added, removed, with every other byte of the file kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app {

// The entry that lists the saver: the name xscreensaver-settings shows, and the command
// that the installed olvenar.xml describes.
inline constexpr std::string_view kXScreenSaverEntry = "\"Olvenar: Dad 4\"  olvenar -root";

enum class Listing {
    added,      // the entry was put at the end of the list
    kept,       // it was there already
    kept_off,   // it was there, turned off ('-' before it): the user's choice stands
    removed,    // every entry that runs olvenar was taken out
    absent,     // there was none to take out
};

struct ProgramsEdit {
    std::string bytes;
    Listing listing;
};

// Whether the file has a programs resource of its own (else xscreensaver takes its defaults').
bool has_programs(std::string_view file);

// The programs resource of xscreensaver's installed defaults (its app-defaults file), as
// the user's file writes it: "programs:" and the same lines. None when it has no list.
std::optional<std::string> default_programs(std::string_view app_defaults);

// The file with the saver listed. A file without a programs resource first gets
// `programs_if_none` (default_programs' text) at its end, so the other savers stay listed.
ProgramsEdit add_saver(std::string_view file, std::string_view programs_if_none);

// The file without any entry that runs olvenar.
ProgramsEdit remove_saver(std::string_view file);

}  // namespace app
