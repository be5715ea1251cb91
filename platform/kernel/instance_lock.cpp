#include "kernel/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/product.h"
#include "kernel/xdg_folders.h"

namespace plat {

namespace {

// Whether the open file is still the one the name gives: an instance that removed it at its
// end may have done so between the open and the lock.
bool still_named(int fd, const std::filesystem::path& file) {
    struct stat open_file {};
    struct stat named {};
    return ::fstat(fd, &open_file) == 0 && ::lstat(file.c_str(), &named) == 0 && open_file.st_dev == named.st_dev &&
           open_file.st_ino == named.st_ino;
}

}  // namespace

InstanceLock::InstanceLock(const std::filesystem::path& file, bool remove_at_end) {
    if (file.empty()) return;
    if (const Result<void> made = make_private_folders(file.parent_path()); !made) {
        plat::tell("no instance lock, %s", made.error().reason.c_str());
        return;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (fd_ >= 0) ::close(fd_);
        // Read-only is enough for flock; no link is followed to a file someone else chose.
        do fd_ = ::open(file.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        while (fd_ < 0 && errno == EINTR);
        if (fd_ < 0) {
            plat::tell("no instance lock, %s: %s", file.c_str(), std::strerror(errno));
            return;
        }
        // An exclusive lock is had only when nobody else holds the shared one.
        int r;
        while ((r = ::flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        other_running_ = r != 0;
        while (::flock(fd_, LOCK_SH) != 0 && errno == EINTR) {
        }
        if (still_named(fd_, file)) break;
    }
    if (remove_at_end) remove_ = file;
}

InstanceLock::~InstanceLock() {
    if (fd_ < 0) return;
    // Removed only while nobody else holds it; one opening it meanwhile sees it gone and
    // makes it afresh.
    if (!remove_.empty() && ::flock(fd_, LOCK_EX | LOCK_NB) == 0 && still_named(fd_, remove_))
        ::unlink(remove_.c_str());
    ::close(fd_);
}

Result<std::filesystem::path> display_lock_path(const char* display) {
    std::string name = std::string(product().name) + "-";
    for (const char* c = display ? display : ""; *c; ++c) name += (std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
    name += ".lock";
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/') return std::filesystem::path(runtime) / name;

    // Anyone can make this folder first: it is used only when it is the user's own, not a
    // link, and closed to everyone else, so nobody else can hold the lock or plant a file.
    std::error_code ec;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path(ec) / (std::string(product().name) + "-" + std::to_string(::geteuid()));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return Error{"cannot make the folder " + folder.string() + ": " + std::strerror(errno)};
    }
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0) {
        return Error{folder.string() + ": " + std::strerror(errno)};
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 07777) != 0700) {
        return Error{"will not use " + folder.string() + ": it is not a folder of this user's own with mode 0700"};
    }
    return folder / name;
}

}  // namespace plat
