// Reading the profile files, which is all a guard needs of them; the store
// (profile_store.h) adds the writes, and a program that only reads links none of them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

class ProfileReader {
public:
    explicit ProfileReader(std::filesystem::path dir);
    ~ProfileReader();
    ProfileReader(const ProfileReader&) = delete;
    ProfileReader& operator=(const ProfileReader&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    // The file's bytes; nothing when it is missing, unreadable or not a plain file name.
    std::optional<std::string> read(std::string_view file) const;
    // A look-up; the file is read and parsed again only when it changed on disk.
    std::optional<std::string> get(std::string_view file, std::string_view section, std::string_view key) const;
    // Why the last look-up found no value in a file that is there: it could not be read, is
    // not a plain file or is over 16 MiB. Nothing when the file read well, is absent, or the
    // look-up answered from a reading held.
    struct ReadFailure {
        std::filesystem::path file;
        std::string reason;  // names the file
    };
    const std::optional<ReadFailure>& read_failure() const { return read_failure_; }
    // For a guard, whose rules must not be switched off by breaking the file: while on, a
    // look-up in a file that has become unusable (gone, unreadable, not a plain file, over
    // 16 MiB, or empty after it held text) answers from its last good reading instead of as
    // if the file were empty. A file that changed and reads fine is read again. Writes
    // always work from what is on disk. Off by default.
    void hold_last_reading(bool on) { hold_last_reading_ = on; }
    // The file as another process (the guardian) read it last: while holding, look-ups
    // answer from it until the file has been read well here.
    void seed_reading(std::string_view file, std::string bytes);

private:
    struct Loaded;
    std::filesystem::path dir_;
    bool hold_last_reading_ = false;
    mutable std::unique_ptr<Loaded> loaded_;  // the file last looked up, as it was parsed
    mutable std::optional<ReadFailure> read_failure_;
};

// Why a profile file that exists cannot be used: not a plain file, unreadable, over 16 MiB;
// nothing when it is fine or absent. For a guard that must not start without its settings.
std::optional<std::string> profile_unusable(const std::filesystem::path& file);

// An integer value as the profile reads it: an optional minus sign and leading decimal
// digits (none: 0), reduced to the low 16 bits and returned as a signed 16-bit number.
std::int16_t parse_profile_int(std::string_view text);

}  // namespace plat
