#include "kernel/xdg_folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "kernel/product.h"

namespace plat {
namespace {

namespace fs = std::filesystem;

bool make_dir(const fs::path& dir, std::string& why) {
    if (::mkdir(dir.c_str(), 0700) != 0) {
        if (errno == EEXIST) return true;
        const int error = errno;
        why = "cannot make the folder " + dir.string() + ": " + std::strerror(error);
        errno = error;
        return false;
    }
    if (const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); fd >= 0) {
        give_to_folder_owner(fd, dir.parent_path());
        ::close(fd);
    }
    return true;
}

std::optional<fs::path> home_dir() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return fs::path(home);
    std::vector<char> buffer(4096);
    for (;;) {
        passwd entry{};
        passwd* found = nullptr;
        const int rc = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (rc == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc != 0 || !found || !entry.pw_dir || entry.pw_dir[0] != '/') return std::nullopt;
        return fs::path(entry.pw_dir);
    }
}

// The program's folder in the base folder the variable names, else in the default under home.
fs::path xdg_folder(const char* variable, const char* under_home) {
    const fs::path own(product().name);
    if (const char* base = std::getenv(variable); base && base[0] == '/') return fs::path(base) / own;
    if (const auto home = home_dir()) return *home / under_home / own;
    return {};
}

}  // namespace

bool give_to_folder_owner(int fd, const fs::path& folder) {
    if (::geteuid() != 0) return true;
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return false;
    return ::fchown(fd, st.st_uid, st.st_gid) == 0;
}

bool make_private_folders(const fs::path& dir, std::string& why) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        why = dir.string() + ": not a folder";
        errno = ENOTDIR;
        return false;
    }
    if (const int error = errno; error != ENOENT) {
        why = dir.string() + ": " + std::strerror(error);
        errno = error;
        return false;
    }
    if (dir.has_parent_path() && dir.parent_path() != dir && !make_private_folders(dir.parent_path(), why)) return false;
    return make_dir(dir, why);
}

std::filesystem::path default_profile_dir() { return xdg_folder("XDG_CONFIG_HOME", ".config"); }

std::filesystem::path default_cache_dir() { return xdg_folder("XDG_CACHE_HOME", ".cache"); }

}  // namespace plat
