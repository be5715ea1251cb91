// fontconfig's answers kept from one run to the next, so that a start whose faces were all
// chosen before need not load fontconfig's configuration and caches at all.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "gdi/font_match.h"

namespace plat::fontdetail {

// What stat says of a path, to tell that it changed; a path that is not there counts too.
struct PathState {
    std::int64_t mtime_ns = -1;
    std::int64_t size = -1;
    friend bool operator==(const PathState&, const PathState&) = default;
};
PathState state_of(const std::string& path);

class FaceCache {
public:
    // The answers kept in file, read at once; no file keeps none. A file that cannot be read,
    // is damaged or belongs to someone else counts as empty.
    explicit FaceCache(std::filesystem::path file);

    // Whether the answers were given in this environment, with every watched path still as
    // it was then; only then are they of use.
    bool current() const { return current_; }
    // The kept answer for a key while the cache is current, if its font file is as it was.
    std::optional<FaceLocation> find(const std::string& key) const;
    // Drops every answer and takes the matcher's watched paths as they are now: for answers
    // of a configuration freshly loaded. The cache is current from then on.
    void restart(const std::vector<std::string>& watched);
    // Keeps the answer for a key (replacing any) and writes the file again. A write that
    // fails is not told: the answer is then asked again on the next start.
    void remember(const std::string& key, const FaceLocation& where);

private:
    struct Watched {
        std::string path;
        PathState state;
    };
    struct Answer {
        std::string key;
        FaceLocation where;
        PathState file;
    };
    bool load();
    void save() const;

    std::filesystem::path file_;
    std::string environment_;
    std::vector<Watched> watched_;
    std::vector<Answer> answers_;  // the newest first
    bool current_ = false;
};

// The cache file in the program's cache folder, made private; empty when there is none to
// be had (no program named yet, no home, the folder cannot be made, or run as root over a
// folder not root's own).
std::filesystem::path face_cache_file();

}  // namespace plat::fontdetail
