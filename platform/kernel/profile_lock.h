// Waiting for the lock of a profile file's writes.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "base/result.h"

namespace plat {

// Takes the exclusive lock on fd. The wait blocks, so the lock goes round the waiting
// writers in turn, but wakes every few milliseconds: it gives up after a second in which
// the file did not change and no write was under way (a stuck holder), after ten seconds
// however busy the others are, and at once when quitting() says the program is being
// ended, and then says why.
Result<void> lock_for_write(int fd, const std::filesystem::path& lock_path, const std::filesystem::path& file,
                            const std::function<bool()>& write_under_way, const std::function<bool()>& quitting);

}  // namespace plat
