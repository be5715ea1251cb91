// Reading profile files: plain names only, bounded reads, and for a guard the last good
// reading held against a file that went bad.
#include "kernel/profile_reader.h"

#include <sys/stat.h>

#include "kernel/profile_load.h"
#include "kernel/profile_store.h"

namespace plat {

// The file is held open, so its inode cannot be reused for another file that would then
// look unchanged.
struct ProfileReader::Loaded {
    std::string file;
    struct stat st;
    Fd fd;
    ProfileFile profile;
};

ProfileReader::ProfileReader(std::filesystem::path dir) : dir_(std::move(dir)) {}

ProfileReader::~ProfileReader() = default;

void ProfileReader::seed_reading(std::string_view file, std::string bytes) {
    // No file state matches the zeroed one: the next look-up reads the file if it can.
    loaded_.reset(new Loaded{std::string(file), {}, Fd(), ProfileFile(std::move(bytes))});
}

std::optional<std::string> ProfileReader::read(std::string_view file) const {
    const auto path = path_in(dir_, file);
    if (!path) return std::nullopt;
    auto existing = load(*path);
    if (!existing || !existing->present) return std::nullopt;
    return std::move(existing->bytes);
}

std::optional<std::string> ProfileReader::get(std::string_view file, std::string_view section,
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

std::optional<std::string> profile_unusable(const std::filesystem::path& file) {
    const auto existing = load(file);
    if (existing) return std::nullopt;
    return existing.error().reason;
}

}  // namespace plat
