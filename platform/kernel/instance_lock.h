// Tells whether another instance of the program runs, and marks this one as running, by a
// lock file that every instance holds shared while it runs.
#pragma once

#include <filesystem>

namespace plat {

class InstanceLock {
public:
    explicit InstanceLock(const std::filesystem::path& file);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Whether another instance held the lock when this one started.
    bool other_running() const { return other_running_; }

private:
    int fd_ = -1;
    bool other_running_ = false;
};

// The lock file for instances on one display of one user.
std::filesystem::path display_lock_path(const char* display);

}  // namespace plat
