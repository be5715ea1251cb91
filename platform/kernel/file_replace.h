// Writing a file whole and atomically: a temporary file beside it, flushed, given its rights
// and renamed over it, so that a reader sees the old bytes or the new, never half of them.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "kernel/file_descriptor.h"

namespace plat {

bool write_all(int fd, std::string_view bytes);
bool sync_file(int fd);
// Flushes a folder's entries after a rename into it; a failure only weakens what survives a
// crash, so it is not told.
void sync_dir(const std::filesystem::path& dir);

// A temporary file (a mkostemp pattern ending in XXXXXX) beside its target, removed again
// unless it was renamed into place.
class TempFile {
public:
    explicit TempFile(std::string pattern);
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile();
    explicit operator bool() const { return static_cast<bool>(fd_); }
    int fd() const { return fd_.get(); }
    // Writes the bytes, sets the rights (whatever the umask), flushes and closes.
    bool fill(std::string_view bytes, mode_t mode);
    bool rename_to(const std::filesystem::path& target);

private:
    std::string path_;
    Fd fd_;
};

// Where a write lands: the file itself, or for a link (into a dotfiles folder, say) what it
// points to, each relative link read from its own folder, so that the link stays.
std::optional<std::filesystem::path> write_target(std::filesystem::path path, std::string& why);

// Gives the temporary file fd the existing file's owner and group; only root can give a file
// away, so another user's file is refused (why says so) rather than taken over.
bool keep_owner(int fd, const struct stat& existing, const std::filesystem::path& path, std::string& why);

}  // namespace plat
