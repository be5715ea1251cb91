/*
 * Works out where the user's settings and cache folders lie and makes missing folders that only
 * their owner can enter. An absolute XDG variable decides the base folder, otherwise the home
 * folder does, and the product's name is appended. Nothing is created while a path is worked out;
 * make_private_folders does that separately, handing each new folder to its parent's owner when
 * run as root.
 */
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

// A failure leaves errno as the call that failed set it, for callers that tell its kind.
Result<void> make_dir(const fs::path& dir) {
    if (::mkdir(dir.c_str(), 0700) != 0) {
        if (errno == EEXIST) return {};
        // Building the message can change errno, so it is saved first and put back for
        // ProfileStore::write, which sorts the failure by it.
        const int error = errno;
        Error failure{"cannot make the folder " + dir.string() + ": " + std::strerror(error)};
        errno = error;
        return failure;
    }
    if (const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC); fd >= 0) {
        give_to_folder_owner(fd, dir.parent_path());
        ::close(fd);
    }
    return {};
}


// The program's folder in the base folder the variable names, else in the default under home.
fs::path xdg_folder(const char* variable, const char* under_home) {
    const fs::path own(product().name);
    if (const char* base = std::getenv(variable); base && base[0] == '/') return fs::path(base) / own;
    if (const auto home = home_dir()) return *home / under_home / own;
    return {};
}

}  // namespace

std::optional<std::filesystem::path> home_dir() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return std::filesystem::path(home);
    std::vector<char> buffer(4096);
    for (;;) {
        passwd entry{};
        passwd* found = nullptr;
        const int rc = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
        // The buffer doubles from 4096 bytes while the entry does not fit; at 1 MiB, after eight
        // doublings, ERANGE counts as no home.
        if (rc == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc != 0 || !found || !entry.pw_dir || entry.pw_dir[0] != '/') return std::nullopt;
        return std::filesystem::path(entry.pw_dir);
    }
}

bool give_to_folder_owner(int fd, const fs::path& folder) {
    // Only root can give files away, so for other users this succeeds and changes nothing.
    if (::geteuid() != 0) return true;
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) return false;
    return ::fchown(fd, st.st_uid, st.st_gid) == 0;
}

Result<void> make_private_folders(const fs::path& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return {};
        Error failure{dir.string() + ": not a folder"};
        errno = ENOTDIR;
        return failure;
    }
    if (const int error = errno; error != ENOENT) {
        Error failure{dir.string() + ": " + std::strerror(error)};
        errno = error;
        return failure;
    }
    // Parents come first: with ~/.config missing, it is made and given its owner before the folder
    // inside takes that owner over. An existing folder ends the recursion.
    if (dir.has_parent_path() && dir.parent_path() != dir) {
        if (Result<void> parent = make_private_folders(dir.parent_path()); !parent) return parent;
    }
    return make_dir(dir);
}

std::filesystem::path default_profile_dir() { return xdg_folder("XDG_CONFIG_HOME", ".config"); }

std::filesystem::path default_cache_dir() { return xdg_folder("XDG_CACHE_HOME", ".cache"); }

}  // namespace plat
