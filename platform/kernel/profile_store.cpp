// The folder of profile files: plain names only, bounded reads, and writes that are atomic,
// serialised across processes and keep the file's owner and rights.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "kernel/file_replace.h"
#include "kernel/profile_lock.h"
#include "kernel/profile_store.h"
#include "kernel/xdg_folders.h"

namespace plat {
namespace {

namespace fs = std::filesystem;

// Far beyond any real profile; a bigger file is not one of ours and is neither read nor rewritten.
constexpr std::size_t max_file_size = 16u << 20;
// A new file holds a scrambled password: owner only.
constexpr mode_t new_file_mode = 0600;
// What mkostemp puts in place of the six X of a temporary file's name.
constexpr std::string_view temp_suffix = ".XXXXXX";

std::string because(const fs::path& path, int error) { return path.string() + ": " + std::strerror(error); }

// What a failed call's errno means to the user; no rights count as `denied`.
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

WriteError write_error(std::string_view doing, const fs::path& path, int error, WriteFailure denied) {
    return {std::string(doing) + because(path, error), failure_of(error, denied)};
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

// A file as found: absent, or present with its bytes and its state when it was read.
struct Existing {
    bool present = false;
    std::string bytes;
    struct stat st {};
    Fd fd;
};

bool read_all(int fd, std::string& out) {
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (out.size() + static_cast<std::size_t>(n) > max_file_size) {  // grew meanwhile
            errno = EFBIG;
            return false;
        }
        out.append(buffer.data(), static_cast<std::size_t>(n));
    }
}

// The reason when the file is there but cannot be used: unreadable, not a plain file, too big.
Result<Existing, WriteError> load(const fs::path& path) {
    Existing out;
    // Non-blocking so a FIFO in the file's place cannot hang the open.
    out.fd = Fd(open_file(path, O_RDONLY | O_NONBLOCK | O_NOCTTY));
    if (!out.fd) {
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
        if (refused.failure == WriteFailure::other) refused.failure = WriteFailure::unreadable;
        return refused;
    }
    return out;
}

bool is_temp_name(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + temp_suffix.size() || !name.starts_with(prefix)) return false;
    if (name[prefix.size()] != '.') return false;
    for (const char c : name.substr(prefix.size() + 1)) {
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// Calls each(folder fd, name) for the store's temporary files beside target, those of
// writes under way and those of writes that were killed, until it answers false.
template <class Each>
void each_temp(const fs::path& target, Each each) {
    DIR* dir = ::opendir(target.parent_path().c_str());
    if (!dir) return;
    const std::string prefix = "." + target.filename().string();
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st {};
        if (!is_temp_name(entry->d_name, prefix) ||
            ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (!each(::dirfd(dir), entry->d_name)) break;
    }
    ::closedir(dir);
}

// Temporary files of writes that were killed before their rename: full copies of the
// profile that nothing else removes. Only called while holding the lock, when no write of
// another process can be half done.
void remove_stale_temps(const fs::path& target) {
    each_temp(target, [](int dir, const char* name) {
        ::unlinkat(dir, name, 0);
        return true;
    });
}

// Whether another process is in the middle of a write (or one was killed in it).
bool write_under_way(const fs::path& target) {
    bool found = false;
    each_temp(target, [&](int, const char*) {
        found = true;
        return false;
    });
    return found;
}

}  // namespace

// The file is held open, so its inode cannot be reused for another file that would then
// look unchanged.
struct ProfileStore::Loaded {
    std::string file;
    struct stat st;
    Fd fd;
    ProfileFile profile;
};

ProfileStore::ProfileStore(std::filesystem::path dir) : dir_(std::move(dir)) {}

void ProfileStore::seed_reading(std::string_view file, std::string bytes) {
    // No file state matches the zeroed one: the next look-up reads the file if it can.
    loaded_.reset(new Loaded{std::string(file), {}, Fd(), ProfileFile(std::move(bytes))});
}

ProfileStore::~ProfileStore() = default;

std::optional<std::string> ProfileStore::read(std::string_view file) const {
    const auto path = path_in(dir_, file);
    if (!path) return std::nullopt;
    auto existing = load(*path);
    if (!existing || !existing->present) return std::nullopt;
    return std::move(existing->bytes);
}

std::optional<std::string> ProfileStore::get(std::string_view file, std::string_view section,
                                             std::string_view key) const {
    const auto path = path_in(dir_, file);
    if (!path) return std::nullopt;
    const bool seen = loaded_ && loaded_->file == file;
    const bool hold = hold_last_reading_ && seen;
    read_failure_.reset();
    struct stat now {};
    if (::stat(path->c_str(), &now) != 0) {
        if (hold) return loaded_->profile.get(section, key);
        // A folder that may not be searched hides the file as well as its absence would.
        if (errno != ENOENT && errno != ENOTDIR) read_failure_ = ReadFailure{*path, because(*path, errno)};
        loaded_.reset();
        return std::nullopt;
    }
    if (!seen || !same_file_state(loaded_->st, now)) {
        auto existing = load(*path);
        // Emptied is how a truncation looks; a real edit leaves the file's text.
        const bool usable = existing && existing->present &&
                            !(existing->bytes.empty() && seen && !loaded_->profile.bytes().empty());
        if (!usable && hold) return loaded_->profile.get(section, key);
        loaded_.reset();
        if (!existing) read_failure_ = ReadFailure{*path, existing.error().reason};
        if (!existing || !existing->present) return std::nullopt;
        loaded_.reset(new Loaded{std::string(file), existing->st, std::move(existing->fd),
                                 ProfileFile(std::move(existing->bytes))});
    }
    return loaded_->profile.get(section, key);
}

WriteResult ProfileStore::write(std::string_view file, std::string_view section, std::optional<std::string_view> key,
                                std::optional<std::string_view> value) {
    const auto path = path_in(dir_, file);
    if (!path) {
        if (dir_.empty())
            return WriteError{"no folder for " + std::string(file) + ": the user has no home folder", WriteFailure::other};
        return WriteError{std::string(file) + ": not a plain file name", WriteFailure::other};
    }
    {
        // ProfileFile::set leaves out names and values that cannot be stored as one line;
        // trying the edit on an empty file tells whether this one can.
        ProfileFile probe;
        probe.set(section, key.value_or("k"), key ? value.value_or("v") : "v");
        if (probe.bytes().empty())
            return WriteError{path->string() + ": a name or value that does not fit on one line", WriteFailure::other};
    }
    if (const Result<void> made = make_private_folders(dir_); !made) {
        const WriteFailure failure = failure_of(errno, WriteFailure::read_only_folder);
        return WriteError{path->string() + ": " + made.error().reason, failure};
    }
    std::string why;
    // Read-only is enough for flock, and works on a lock file that another user made.
    const fs::path lock_path = dir_ / ("." + std::string(file) + ".lock");
    const Fd lock(open_file(lock_path, O_RDONLY | O_CREAT | O_NOFOLLOW, 0600));
    if (!lock)
        return write_error(path->string() + ": cannot open its lock ", lock_path, errno, WriteFailure::read_only_folder);
    give_to_folder_owner(lock.get(), dir_);
    // Where the write lands, as it stands while waiting; read again once the lock is had.
    const fs::path watched = write_target(*path, why).value_or(*path);
    if (const Result<void> locked =
            lock_for_write(lock.get(), lock_path, watched, [&] { return write_under_way(watched); }, quitting_);
        !locked)
        return WriteError{path->string() + ": " + locked.error().reason, WriteFailure::locked};

    const auto target = write_target(*path, why);
    if (!target) return WriteError{why, WriteFailure::other};
    remove_stale_temps(*target);
    // Read under the lock, so a write another process finished meanwhile is kept.
    const auto existing = load(*target);
    if (!existing) return existing.pass();
    ProfileFile profile(existing->bytes);
    if (key) {
        profile.set(section, *key, value);
    } else {
        profile.remove_section(section);
    }
    if (profile.bytes() == existing->bytes) return {};
    if (existing->present && !(existing->st.st_mode & S_IWUSR))
        return WriteError{target->string() + ": read-only", WriteFailure::read_only_file};
    if (profile.bytes().size() > max_file_size)
        return WriteError{target->string() + ": would grow over 16 MiB", WriteFailure::too_big};

    const fs::path target_dir = target->parent_path();
    TempFile temp((target_dir / ("." + target->filename().string() + std::string(temp_suffix))).string());
    if (!temp)
        return write_error(target->string() + ": cannot make a temporary file in ", target_dir, errno,
                           WriteFailure::read_only_folder);
    if (existing->present ? !keep_owner(temp.fd(), existing->st, *target, why)
                          : !give_to_folder_owner(temp.fd(), target_dir)) {
        if (why.empty()) why = target->string() + ": cannot give it to its folder's owner";
        return WriteError{why, WriteFailure::other};
    }
    const mode_t mode = existing->present ? existing->st.st_mode & 07777 : new_file_mode;
    if (!temp.fill(profile.bytes(), mode))
        return write_error(target->string() + ": cannot write a temporary file in ", target_dir, errno,
                           WriteFailure::other);
    // Refused only for the file itself (immutable, or a sticky folder's file of another user).
    if (!temp.rename_to(*target)) return write_error({}, *target, errno, WriteFailure::read_only_file);
    sync_dir(target_dir);
    return {};
}

std::optional<std::string> profile_unusable(const std::filesystem::path& file) {
    const auto existing = load(file);
    if (existing) return std::nullopt;
    return existing.error().reason;
}

}  // namespace plat
