/*
 * Supplies the steps for replacing a file through a temporary one. write_target settles the real
 * path, a TempFile is made beside it, keep_owner matches its owner, fill writes and closes it, and
 * rename_to puts it in place, after which sync_dir can flush the folder. keep_owner has to come
 * before fill, which closes the descriptor it needs.
 */
#include "kernel/file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace plat {

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // Without progress the loop would never end; errno is set so that the caller has a reason
        // to report.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool sync_file(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

void sync_dir(const std::filesystem::path& dir) {
    const Fd fd(open_file(dir, O_RDONLY | O_DIRECTORY));
    if (fd) sync_file(fd.get());
}

// mkostemp writes the chosen name into path_ itself, so path_ must be declared before fd_. On
// failure the name is cleared, leaving the destructor nothing to remove.
TempFile::TempFile(std::string pattern) : path_(std::move(pattern)), fd_(::mkostemp(path_.data(), O_CLOEXEC)) {
    if (!fd_) path_.clear();
}

TempFile::~TempFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
}

bool TempFile::fill(std::string_view bytes, mode_t mode) {
    // fchmod, not the creation mode, so the umask cannot narrow an existing file's rights.
    return write_all(fd_.get(), bytes) && ::fchmod(fd_.get(), mode) == 0 && sync_file(fd_.get()) && fd_.close();
}

bool TempFile::rename_to(const std::filesystem::path& target) {
    if (::rename(path_.c_str(), target.c_str()) != 0) return false;
    // The destructor must not unlink the old name now; after a failed rename it stays, and the
    // temporary file is removed.
    path_.clear();
    return true;
}

std::optional<std::filesystem::path> write_target(std::filesystem::path path, std::string& why) {
    const auto because = [&](int error) { return path.string() + ": " + std::strerror(error); };
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            // A missing file is a valid target, also at the end of a dangling link.
            if (errno == ENOENT) return path;
            why = because(errno);
            return std::nullopt;
        }
        if (!S_ISLNK(st.st_mode)) return path;
        // The spare byte shows a cut-off target: for a size of 5 the buffer holds 6, and a result
        // of 6 is refused.
        std::vector<char> link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0 || static_cast<std::size_t>(n) >= link.size()) {
            why = because(n < 0 ? errno : ENAMETOOLONG);
            return std::nullopt;
        }
        const std::filesystem::path points_to(std::string(link.data(), static_cast<std::size_t>(n)));
        path = points_to.is_absolute() ? points_to : path.parent_path() / points_to;
    }
    why = because(ELOOP);
    return std::nullopt;
}

bool keep_owner(int fd, const struct stat& existing, const std::filesystem::path& path, std::string& why) {
    struct stat made {};
    if (::fstat(fd, &made) != 0) {
        why = path.string() + ": " + std::strerror(errno);
        return false;
    }
    // Ownership is changed only where it differs, so replacing one's own file needs no special
    // rights.
    if (made.st_uid == existing.st_uid && made.st_gid == existing.st_gid) return true;
    if (::fchown(fd, existing.st_uid, existing.st_gid) == 0) return true;
    why = path.string() + ": belongs to another user or group, and writing it would take it over";
    return false;
}

}  // namespace plat
