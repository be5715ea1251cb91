// Whether the saver guards the desktop: PWProtected in the saver's section of control.ini,
// read as the saver reads it, and whether a typed text is the stored password. A file that
// exists and cannot be read, is damaged or is gone later counts as what was last read,
// never as off.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "kernel/profile_reader.h"

namespace guardian {

class Protection {
public:
    explicit Protection(std::filesystem::path dir);

    // Why the settings cannot be read at all at the start (the file is there, but is no
    // plain file, unreadable or too big); nothing when they can, or there is no file.
    std::optional<std::string> unreadable() const;
    // Reads the switch again; the value last read when the file cannot be used now.
    bool read();
    bool on() const { return on_; }
    // Whether typed is the password stored now, by the program's own rule: upper-cased and
    // scrambled, the same as the stored text, letter case ignored. No copy outlives the check.
    bool password_right(std::string_view typed);
    // The file's bytes as last read well, for the saver: it starts from them when the file
    // has gone bad by then.
    const std::optional<std::string>& last_reading() const { return bytes_; }

private:
    std::filesystem::path file_;
    plat::ProfileReader store_;
    bool on_ = false;
    std::optional<std::string> bytes_;
};

}  // namespace guardian
