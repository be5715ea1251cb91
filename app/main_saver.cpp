// olvenar-saver: the saver under its guardian, which started it with OLVENAR_GUARDIAN set and
// holds the screen and the input. It draws into the guardian's window and takes its input
// from the guardian's channel, through plain Xlib: a program of its own, so that a start,
// and each start again after a fault, loads the least it can. Every other run is
// olvenar-program's.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "backend/x11/x11_compose_cache.h"
#include "backend/x11/x11_guarded_backend.h"
#include "kernel/dpi_option.h"
#include "startup/startup.h"

#include "guarded_start.h"
#include "program.h"

namespace {

constexpr const char* kCommand = "olvenar";
constexpr int kUsageExitCode = 2;

int run_guarded(plat::GuardedOptions options, bool again) {
    if (const plat::IconResource* icon = app::window_icon()) {
        options.icon_width = icon->width;
        options.icon_height = icon->height;
        options.icon = icon->pixels;
    }
    // Its key input opens Xlib's input method, which reads a compiled Compose table from there.
    plat::use_compose_cache();
    auto opened = plat::X11GuardedBackend::open(options);
    if (!opened) {
        // No reason: the display went, which the guardian on it tells.
        if (const std::string& why = opened.error().reason; !why.empty())
            std::fprintf(stderr, "olvenar: the saver cannot start under its guardian: %s\n", why.c_str());
        return 1;
    }
    const std::unique_ptr<plat::X11GuardedBackend> backend = std::move(opened).value();
    const plat::StartOptions start = app::guarded_start(kCommand, options.settings, again);
    return plat::run_program(*backend, start);
}

}  // namespace

int main() {
    plat::set_product(app::saver_program(kCommand).product);
    const char* guardian = std::getenv("OLVENAR_GUARDIAN");
    if (!guardian) {
        std::fprintf(stderr, "olvenar-saver: runs only under its guardian, which `olvenar /s` starts\n");
        return kUsageExitCode;
    }
    const auto options = plat::guarded_options_from(guardian);
    const bool again = std::getenv("OLVENAR_GUARDIAN_AGAIN") != nullptr;
    // Nothing this process starts is taken for the guardian's saver.
    ::unsetenv("OLVENAR_GUARDIAN");
    ::unsetenv("OLVENAR_GUARDIAN_AGAIN");
    if (!options) {
        std::fprintf(stderr, "olvenar-saver: OLVENAR_GUARDIAN is set by the guardian alone\n");
        return kUsageExitCode;
    }
    plat::GuardedOptions guarded = *options;
    const auto dpi = plat::dpi_from_environment();
    if (!dpi) {
        std::fprintf(stderr, "olvenar: %s\n", dpi.error().reason.c_str());
        return kUsageExitCode;
    }
    guarded.dpi = *dpi;
    return run_guarded(guarded, again);
}
