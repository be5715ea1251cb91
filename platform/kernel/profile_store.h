// The profile files (control.ini and its kin): sections of key=value lines, kept byte for
// byte apart from the lines a write changes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// One file's text, parsed for look-ups; every byte is kept for writing back.
// Lines end in CR LF, LF or a bare CR. Section and key names match with letter case ignored
// (Windows-1252 letters included); spaces around names and values are dropped. The first
// section of a name and the first key of a name within it count.
class ProfileFile {
public:
    ProfileFile() = default;
    explicit ProfileFile(std::string bytes);

    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    // Sets the key's value: changes only that key's line, or adds the key at the end of its
    // section, or adds the section at the end of the file. No value removes the key.
    void set(std::string_view section, std::string_view key, std::optional<std::string_view> value);
    void remove_section(std::string_view section);
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// The folder of profile files and the rules for reaching them.
class ProfileStore {
public:
    explicit ProfileStore(std::filesystem::path dir);

    const std::filesystem::path& dir() const { return dir_; }
    // The file's bytes; nothing when it is missing, unreadable or not a plain file name.
    std::optional<std::string> read(std::string_view file) const;
    std::optional<std::string> get(std::string_view file, std::string_view section, std::string_view key) const;
    // A write: serialised across processes, atomic (temporary file, flush, rename), keeping
    // the file's other bytes and its access rights; a new file is readable by its owner only.
    // key null removes the section, value null the key. False when nothing could be written.
    bool write(std::string_view file, std::string_view section, std::optional<std::string_view> key,
               std::optional<std::string_view> value);

private:
    std::filesystem::path dir_;
};

// The store's folder when none is given: $XDG_CONFIG_HOME/olvenar, else ~/.config/olvenar.
std::filesystem::path default_profile_dir();

// An integer value as the profile reads it: an optional minus sign and leading decimal
// digits (none: 0), reduced to the low 16 bits and returned as a signed 16-bit number.
std::int16_t parse_profile_int(std::string_view text);

// Letter case folded the Windows-1252 way, for comparing names.
unsigned char fold_case_1252(unsigned char c);
int compare_ignore_case_1252(std::string_view a, std::string_view b);

}  // namespace plat
