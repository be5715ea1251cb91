// olvenar-wayland-saver: the saver on a Wayland session, run by its supervisor (`olvenar /s`,
// which sets OLVENAR_GUARDIAN). It holds the session lock; with OLVENAR_WAYLAND_OVERLAY=1
// (unprotected, on a compositor without the lock) it draws on overlays instead. No X11.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "backend/wayland/wayland_saver_backend.h"
#include "channel/saver_exit.h"
#include "kernel/dpi_option.h"
#include "startup/startup.h"

#include "guarded_start.h"
#include "program.h"

namespace {

constexpr const char* kCommand = "olvenar";
constexpr int kUsageExitCode = 2;

}  // namespace

int main() {
    plat::set_product(app::saver_program(kCommand).product);
    const char* supervisor = std::getenv("OLVENAR_GUARDIAN");
    const char* overlay = std::getenv("OLVENAR_WAYLAND_OVERLAY");
    if (!supervisor) {
        std::fprintf(stderr, "olvenar-wayland-saver: runs only under its supervisor, which `olvenar /s` starts\n");
        return kUsageExitCode;
    }
    std::optional<plat::WaylandSaverOptions> options = plat::wayland_saver_options_from(supervisor);
    if (options) {
        options->again = std::getenv("OLVENAR_GUARDIAN_AGAIN") != nullptr;
        if (overlay && std::string(overlay) == "1") options->cover = plat::WaylandCover::Overlay;
    }
    // Nothing this process starts is taken for the saver.
    for (const char* name : {"OLVENAR_GUARDIAN", "OLVENAR_GUARDIAN_AGAIN", "OLVENAR_WAYLAND_OVERLAY"}) ::unsetenv(name);
    if (!options) {
        std::fprintf(stderr, "olvenar-wayland-saver: OLVENAR_GUARDIAN is set by its supervisor alone\n");
        return kUsageExitCode;
    }
    const auto dpi = plat::dpi_from_environment();
    if (!dpi) {
        std::fprintf(stderr, "olvenar: %s\n", dpi.error().reason.c_str());
        return kUsageExitCode;
    }
    options->dpi = *dpi;
    auto opened = plat::WaylandSaverBackend::open(*options);
    if (!opened) {
        std::fprintf(stderr, "olvenar: %s\n", opened.error().reason.c_str());
        return opened.error().refused || options->cover == plat::WaylandCover::Overlay ? plat::guard::kCannotLockExit : 1;
    }
    const std::unique_ptr<plat::WaylandSaverBackend> backend = std::move(opened).value();
    plat::StartOptions start = app::guarded_start(kCommand, options->settings, options->again);
    return plat::run_program(*backend, start);
}
