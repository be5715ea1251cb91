// The folder of profile files: writes that are atomic, serialised across processes and keep
// the file's owner and rights. The reads are the reader's (profile_reader.cpp).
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
#include "kernel/profile_load.h"
#include "kernel/profile_lock.h"
#include "kernel/profile_store.h"
#include "kernel/xdg_folders.h"

namespace plat {
namespace {

namespace fs = std::filesystem;

// A new file holds a scrambled password: owner only.
constexpr mode_t new_file_mode = 0600;
// What mkostemp puts in place of the six X of a temporary file's name.
constexpr std::string_view temp_suffix = ".XXXXXX";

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

ProfileStore::ProfileStore(std::filesystem::path dir) : reader_(std::move(dir)) {}

ProfileStore::~ProfileStore() = default;

WriteResult ProfileStore::write(std::string_view file, std::string_view section, std::optional<std::string_view> key,
                                std::optional<std::string_view> value) {
    const auto path = path_in(reader_.dir(), file);
    if (!path) {
        if (reader_.dir().empty())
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
    if (const Result<void> made = make_private_folders(reader_.dir()); !made) {
        const WriteFailure failure = failure_of(errno, WriteFailure::read_only_folder);
        return WriteError{path->string() + ": " + made.error().reason, failure};
    }
    std::string why;
    // Read-only is enough for flock, and works on a lock file that another user made.
    const fs::path lock_path = reader_.dir() / ("." + std::string(file) + ".lock");
    const Fd lock(open_file(lock_path, O_RDONLY | O_CREAT | O_NOFOLLOW, 0600));
    if (!lock)
        return write_error(path->string() + ": cannot open its lock ", lock_path, errno, WriteFailure::read_only_folder);
    give_to_folder_owner(lock.get(), reader_.dir());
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

}  // namespace plat
