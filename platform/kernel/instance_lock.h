// Tells whether another instance of the program runs, and marks this one as running, by a
// lock file that every instance holds shared while it runs.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/result.h"

namespace plat {

class InstanceLock {
public:
    // Makes the lock's missing folders (0700); no file: no lock, and no other instance.
    // A lock that cannot be had is reported on standard error, and this instance runs.
    // remove_at_end: the file goes with the last instance that holds it (one made for a
    // single run, such as a framework's window, would otherwise stay behind).
    explicit InstanceLock(const std::filesystem::path& file, bool remove_at_end = false);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Whether another instance held the lock when this one started.
    bool other_running() const { return other_running_; }

private:
    int fd_ = -1;
    bool other_running_ = false;
    std::filesystem::path remove_;  // the file to remove at the end, when nobody holds it
};

// The lock file for instances on one display of one user: in $XDG_RUNTIME_DIR, or else in
// a folder of the user's own under the temporary folder, made 0700 if missing. Why not,
// when that folder is not the user's own private folder: another user made it first.
Result<std::filesystem::path> display_lock_path(const char* display);

}  // namespace plat
