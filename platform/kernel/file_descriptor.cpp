/*
 * Opens files with close-on-exec set, trying again while a signal interrupts the call.
 */
#include "kernel/file_descriptor.h"

#include <fcntl.h>

namespace plat {

int open_file(const std::filesystem::path& path, int flags, mode_t mode) {
    int fd;
    do fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace plat
