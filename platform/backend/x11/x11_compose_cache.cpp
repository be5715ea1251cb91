#include "backend/x11/x11_compose_cache.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kernel/xdg_folders.h"

namespace plat {

void use_compose_cache() {
    if (std::getenv("XCOMPOSECACHE")) return;
    // Xlib keeps no cache for root, and writes one only into a folder of the user's own.
    if (::geteuid() == 0) return;
    const std::filesystem::path dir = default_cache_dir() / "compose";
    if (dir.is_relative() || !make_private_folders(dir)) return;  // then the table is read as before
    ::setenv("XCOMPOSECACHE", dir.c_str(), 0);
}

}  // namespace plat
