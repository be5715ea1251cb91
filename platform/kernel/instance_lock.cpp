#include "kernel/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace plat {

InstanceLock::InstanceLock(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    // An exclusive lock is had only when nobody else holds the shared one.
    int r;
    while ((r = ::flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    other_running_ = r != 0;
    while (::flock(fd_, LOCK_SH) != 0 && errno == EINTR) {
    }
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

std::filesystem::path display_lock_path(const char* display) {
    std::string name = "olvenar-";
    for (const char* c = display ? display : ""; *c; ++c) name += (std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
    name += ".lock";
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/') return std::filesystem::path(runtime) / name;
    return std::filesystem::temp_directory_path() / ("olvenar-" + std::to_string(::getuid())) / name;
}

}  // namespace plat
