// The folder of profile files: plain names only, bounded reads, and writes that are atomic
// and serialised across processes.
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <utility>
#include <vector>

#include "kernel/profile_store.h"

namespace plat {
namespace {

namespace fs = std::filesystem;

// Far beyond any real profile; a bigger file is not one of ours and is neither read nor rewritten.
constexpr std::size_t max_file_size = 16u << 20;
// A new file holds a scrambled password: owner only.
constexpr mode_t new_file_mode = 0600;

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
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

int open_file(const fs::path& path, int flags, mode_t mode = 0) {
    int fd;
    do fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

bool plain_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// A store without a folder (no home to put one in) reaches no file rather than the working one.
std::optional<fs::path> path_in(const fs::path& dir, std::string_view file) {
    if (dir.empty() || !plain_name(file)) return std::nullopt;
    return dir / std::string(file);
}

// A file as found: absent, or present with its bytes and access rights.
struct Existing {
    bool present = false;
    std::string bytes;
    mode_t mode = new_file_mode;
};

bool read_all(int fd, std::string& out) {
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (out.size() + static_cast<std::size_t>(n) > max_file_size) return false;  // grew meanwhile
        out.append(buffer.data(), static_cast<std::size_t>(n));
    }
}

// Nothing when the file is there but cannot be used: unreadable, not a plain file, too big.
std::optional<Existing> load(const fs::path& path) {
    Existing out;
    // Non-blocking so a FIFO in the file's place cannot hang the open.
    const Fd fd(open_file(path, O_RDONLY | O_NONBLOCK | O_NOCTTY));
    if (!fd) {
        if (errno == ENOENT) return out;
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    if (static_cast<std::uintmax_t>(st.st_size) > max_file_size) return std::nullopt;
    out.present = true;
    out.mode = st.st_mode & 07777;
    out.bytes.reserve(static_cast<std::size_t>(st.st_size));
    if (!read_all(fd.get(), out.bytes)) return std::nullopt;
    return out;
}

bool make_dirs(const fs::path& dir) {
    if (::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) return true;
    if (errno != ENOENT || !dir.has_parent_path() || dir.parent_path() == dir) return false;
    return make_dirs(dir.parent_path()) && (::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST);
}

bool lock_exclusive(int fd) {
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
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

// A temporary file beside the target, removed again unless it was renamed into place.
class TempFile {
public:
    explicit TempFile(std::string path) : path_(std::move(path)), fd_(::mkostemp(path_.data(), O_CLOEXEC)) {
        if (!fd_) path_.clear();
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    explicit operator bool() const { return static_cast<bool>(fd_); }

    bool fill(std::string_view bytes, mode_t mode) {
        // fchmod, not the creation mode, so the umask cannot narrow an existing file's rights.
        return write_all(fd_.get(), bytes) && ::fchmod(fd_.get(), mode) == 0 && sync_file(fd_.get()) && fd_.close();
    }
    bool rename_to(const fs::path& target) {
        if (::rename(path_.c_str(), target.c_str()) != 0) return false;
        path_.clear();
        return true;
    }

private:
    std::string path_;
    Fd fd_;
};

void sync_dir(const fs::path& dir) {
    const Fd fd(open_file(dir, O_RDONLY | O_DIRECTORY));
    // The new file is already in place; a failed flush of the folder only weakens what
    // survives a crash, so it does not fail the write.
    if (fd) sync_file(fd.get());
}

std::optional<fs::path> home_dir() {
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home);
    std::vector<char> buffer(4096);
    for (;;) {
        passwd entry{};
        passwd* found = nullptr;
        const int rc = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (rc == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (rc != 0 || !found || !entry.pw_dir || !*entry.pw_dir) return std::nullopt;
        return fs::path(entry.pw_dir);
    }
}

}  // namespace

ProfileStore::ProfileStore(std::filesystem::path dir) : dir_(std::move(dir)) {}

std::optional<std::string> ProfileStore::read(std::string_view file) const {
    const auto path = path_in(dir_, file);
    if (!path) return std::nullopt;
    auto existing = load(*path);
    if (!existing || !existing->present) return std::nullopt;
    return std::move(existing->bytes);
}

std::optional<std::string> ProfileStore::get(std::string_view file, std::string_view section,
                                             std::string_view key) const {
    auto bytes = read(file);
    if (!bytes) return std::nullopt;
    return ProfileFile(std::move(*bytes)).get(section, key);
}

bool ProfileStore::write(std::string_view file, std::string_view section, std::optional<std::string_view> key,
                         std::optional<std::string_view> value) {
    const auto path = path_in(dir_, file);
    if (!path) return false;
    {
        // ProfileFile::set leaves out names and values that cannot be stored as one line;
        // trying the edit on an empty file tells whether this one can.
        ProfileFile probe;
        probe.set(section, key.value_or("k"), key ? value.value_or("v") : "v");
        if (probe.bytes().empty()) return false;
    }
    if (!make_dirs(dir_)) return false;
    const Fd lock(open_file(dir_ / ("." + std::string(file) + ".lock"), O_RDWR | O_CREAT | O_NOFOLLOW, 0600));
    if (!lock || !lock_exclusive(lock.get())) return false;

    // Read under the lock, so a write another process finished meanwhile is kept.
    const auto existing = load(*path);
    if (!existing) return false;
    ProfileFile profile(existing->bytes);
    if (key) {
        profile.set(section, *key, value);
    } else {
        profile.remove_section(section);
    }
    if (profile.bytes() == existing->bytes) return true;
    if (profile.bytes().size() > max_file_size) return false;

    // A profile kept elsewhere behind a link (a dotfiles folder, say) is written where it
    // lives, so the link stays.
    std::error_code ec;
    const bool linked = fs::symlink_status(*path, ec).type() == fs::file_type::symlink;  // a missing file is none
    ec.clear();
    const fs::path target = linked ? fs::weakly_canonical(*path, ec) : *path;
    if (ec || target.empty()) return false;
    const fs::path target_dir = target.parent_path();
    TempFile temp((target_dir / ("." + target.filename().string() + ".XXXXXX")).string());
    if (!temp || !temp.fill(profile.bytes(), existing->mode) || !temp.rename_to(target)) return false;
    sync_dir(target_dir);
    return true;
}

std::filesystem::path default_profile_dir() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
        return fs::path(config) / "olvenar";
    }
    if (const auto home = home_dir()) return *home / ".config" / "olvenar";
    return {};
}

}  // namespace plat
