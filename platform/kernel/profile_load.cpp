/*
 * Opens, checks and reads a whole profile file, and turns errno values into the failures the user
 * is told of. ProfileReader gets its path from path_in, which refuses anything but a plain name,
 * and hands it to load. There the checks run on the open descriptor, not on the path, so the
 * state, bytes and descriptor returned belong to one file even if the name is replaced meanwhile.
 */
#include "kernel/profile_load.h"

#include <fcntl.h>

#include <array>
#include <cstring>

namespace plat {
namespace {

namespace fs = std::filesystem;

// A slash or ".." could lead out of the folder, and a NUL would cut the path short once it is
// passed as a C string.
bool plain_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

bool read_all(int fd, std::string& out) {
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        // The size check in load saw only one moment. errno is set by hand because load builds its
        // error from it.
        if (out.size() + static_cast<std::size_t>(n) > max_file_size) {  // grew meanwhile
            errno = EFBIG;
            return false;
        }
        out.append(buffer.data(), static_cast<std::size_t>(n));
    }
}

}  // namespace

std::string because(const std::filesystem::path& path, int error) { return path.string() + ": " + std::strerror(error); }

WriteFailure failure_of(int error, WriteFailure denied) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return WriteFailure::disk_full;
    case EROFS:
        return WriteFailure::read_only_disk;
    case EACCES:
    case EPERM:
        return denied;
    case EFBIG:
        return WriteFailure::too_big;
    default:
        return WriteFailure::other;
    }
}

WriteError write_error(std::string_view doing, const std::filesystem::path& path, int error, WriteFailure denied) {
    return {std::string(doing) + because(path, error), failure_of(error, denied)};
}

std::optional<fs::path> path_in(const fs::path& dir, std::string_view file) {
    if (dir.empty() || !plain_name(file)) return std::nullopt;
    return dir / std::string(file);
}

Result<Existing, WriteError> load(const fs::path& path) {
    Existing out;
    // Non-blocking so a FIFO in the file's place cannot hang the open.
    out.fd = Fd(open_file(path, O_RDONLY | O_NONBLOCK | O_NOCTTY));
    if (!out.fd) {
        // An absent file is a success with present false, not an error.
        if (errno == ENOENT) return out;
        return write_error({}, path, errno, WriteFailure::unreadable);
    }
    if (::fstat(out.fd.get(), &out.st) != 0) {
        return write_error({}, path, errno, WriteFailure::unreadable);
    }
    if (!S_ISREG(out.st.st_mode)) {
        return WriteError{path.string() + ": not a plain file", WriteFailure::unreadable};
    }
    if (static_cast<std::uintmax_t>(out.st.st_size) > max_file_size) {
        return WriteError{path.string() + ": over 16 MiB, not a profile", WriteFailure::too_big};
    }
    out.present = true;
    out.bytes.reserve(static_cast<std::size_t>(out.st.st_size));
    if (!read_all(out.fd.get(), out.bytes)) {
        WriteError refused = write_error({}, path, errno, WriteFailure::unreadable);
        // An error such as EIO maps to other, whose text speaks of writing; too_big from EFBIG is
        // kept.
        if (refused.failure == WriteFailure::other) refused.failure = WriteFailure::unreadable;
        return refused;
    }
    return out;
}

}  // namespace plat
