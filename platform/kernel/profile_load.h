// What reading a profile file and writing one share: the bounded read of a file as found,
// and the descriptor that holds it. Inside the kernel only.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.h"
#include "kernel/profile_store.h"

namespace plat {

// Far beyond any real profile; a bigger file is not one of ours and is neither read nor rewritten.
constexpr std::size_t max_file_size = 16u << 20;

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Closes now, for callers that must see the result.
    bool close() {
        const int rc = ::close(std::exchange(fd_, -1));
        // Linux frees the descriptor even when close is interrupted.
        return rc == 0 || errno == EINTR;
    }

private:
    int fd_;
};

int open_file(const std::filesystem::path& path, int flags, mode_t mode = 0);
std::string because(const std::filesystem::path& path, int error);
// What a failed call's errno means to the user; no rights count as `denied`.
WriteFailure failure_of(int error, WriteFailure denied);
WriteError write_error(std::string_view doing, const std::filesystem::path& path, int error, WriteFailure denied);
// A store without a folder (no home to put one in) reaches no file rather than the working one.
std::optional<std::filesystem::path> path_in(const std::filesystem::path& dir, std::string_view file);
// Whether two looks at a file saw the same version of it: the same inode, size and times.
bool same_file_state(const struct stat& a, const struct stat& b);

// A file as found: absent, or present with its bytes and its state when it was read.
struct Existing {
    bool present = false;
    std::string bytes;
    struct stat st {};
    Fd fd;
};

// The reason when the file is there but cannot be used: unreadable, not a plain file, too big.
Result<Existing, WriteError> load(const std::filesystem::path& path);

}  // namespace plat
