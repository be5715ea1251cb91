// An open file descriptor, closed with its owner; open(2) as the kernel's file code calls it;
// and whether a file is still the one read. For the kernel and its callers that read or
// replace files.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <utility>

namespace plat {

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

// open(2) with O_CLOEXEC, again when interrupted.
int open_file(const std::filesystem::path& path, int flags, mode_t mode = 0);

// Whether two looks at a file saw the same version of it: the same inode, size and times.
inline bool same_file_state(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

}  // namespace plat
