// The profile files (control.ini and its kin): sections of key=value lines, kept byte for
// byte apart from the lines a write changes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "kernel/profile_reader.h"

namespace plat {

// One file's text, parsed once for look-ups; every byte is kept for writing back.
// Lines end in CR LF, LF or a bare CR. Section and key names match with letter case ignored
// (Windows-1252 letters included); spaces around names and values are dropped. The first
// section of a name and the first key of a name within it count. Texts up to 4 GiB.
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
    // Bytes [header, end) of the first section of a name; its lines start at body.
    struct Section {
        std::size_t header;
        std::size_t body;
        std::size_t end;
    };
    std::optional<Section> find_section(std::string_view name) const;
    void index();

    std::string bytes_;
    // Where each section header line starts: all a look-up needs to skip to its section,
    // and nothing for the other lines, however many there are.
    std::vector<std::uint32_t> headers_;
    // The sections looked up so far: a program asks for few, again and again.
    mutable std::vector<std::pair<std::string, std::optional<Section>>> sections_found_;
};

// Why a write was not done, in the terms a user can act on.
enum class WriteFailure {
    none,
    disk_full,         // no space or quota left
    read_only_file,    // the file has no write bit for its owner, or cannot be replaced
    read_only_folder,  // nothing can be made in its folder
    read_only_disk,    // the file system is mounted read-only
    locked,            // another process held the lock, or the program was being ended
    too_big,           // over 16 MiB, or would grow past it
    unreadable,        // there but not a plain file, or cannot be read
    other,
};

// Why a write was not done.
struct WriteError {
    std::string reason;  // the file and why it was not written; never its content
    WriteFailure failure = WriteFailure::none;
};

// What a write did: done (or nothing to change), or the error.
using WriteResult = Result<void, WriteError>;

// The folder of profile files and the rules for reaching them: the reader's, and writes.
class ProfileStore {
public:
    explicit ProfileStore(std::filesystem::path dir);
    ~ProfileStore();
    ProfileStore(const ProfileStore&) = delete;
    ProfileStore& operator=(const ProfileStore&) = delete;

    const std::filesystem::path& dir() const { return reader_.dir(); }
    std::optional<std::string> read(std::string_view file) const { return reader_.read(file); }
    std::optional<std::string> get(std::string_view file, std::string_view section, std::string_view key) const {
        return reader_.get(file, section, key);
    }
    // Why the last look-up found no value in a file that is there (ProfileReader::read_failure).
    const std::optional<ProfileReader::ReadFailure>& read_failure() const { return reader_.read_failure(); }
    void hold_last_reading(bool on) { reader_.hold_last_reading(on); }
    void seed_reading(std::string_view file, std::string bytes) { reader_.seed_reading(file, std::move(bytes)); }
    // A write: serialised across processes, atomic (temporary file, flush, rename), keeping
    // the file's other bytes, its owner and its access rights; a new file is readable by its
    // owner only. key null removes the section, value null the key.
    WriteResult write(std::string_view file, std::string_view section, std::optional<std::string_view> key,
                      std::optional<std::string_view> value);
    // Asked while a write waits for another process's write: true gives the write up at
    // once (the program is being ended).
    void set_quit_check(std::function<bool()> quitting) { quitting_ = std::move(quitting); }

private:
    ProfileReader reader_;
    std::function<bool()> quitting_;
};

}  // namespace plat
