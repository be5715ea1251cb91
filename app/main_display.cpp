// olvenar: the saver on the real display. The arguments, joined by single blanks, are the
// program's command line; OLVENAR_WINDOWED=WxH shows the screen as an ordinary window.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "backend/sdl/sdl_backend.h"
#include "backend/sdl/x11_guarded_backend.h"
#include "backend/sdl/x11_hack_backend.h"
#include "kernel/instance_lock.h"
#include "kernel/xdg_folders.h"
#include "startup/dpi_option.h"
#include "startup/hack_mode.h"
#include "startup/size_option.h"
#include "startup/startup.h"

#include "gnu_options.h"
#include "program.h"

namespace {

constexpr const char* kCommand = "olvenar";
constexpr unsigned kWindowIconId = 100;  // the program's icon
// The service is unavailable: scripts tell "no display" from the program's own exit codes.
constexpr int kNoDisplayExitCode = 69;
constexpr int kUsageExitCode = 2;

plat::WindowIcon window_icon(const plat::ResourceTable& program) {
    for (const plat::IconResource& icon : program.icons)
        if (icon.id == kWindowIconId) return {icon.width, icon.height, icon.pixels};
    return {};
}

// The display this instance runs on, which the instance lock is for.
const char* display_name() {
    if (const char* x = std::getenv("DISPLAY"); x && *x) return x;
    if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland) return wayland;
    return "";
}

plat::StartOptions start_options(const std::string& lock_name) {
    plat::StartOptions start;
    start.program = app::saver_program(kCommand);
    start.profile_dir = plat::default_profile_dir();
    const auto lock = plat::display_lock_path(lock_name.c_str());
    // Better a saver that cannot tell whether another one runs than none at all.
    if (!lock) std::fprintf(stderr, "olvenar: no instance lock, %s\n", lock.error().reason.c_str());
    start.instance_lock = lock.value_or(std::filesystem::path());
    return start;
}

// Inside another saver framework: the saver, in the framework's window.
int run_hack_mode(const plat::HackMode& hack, std::optional<int> dpi) {
    auto opened = plat::X11HackBackend::open({hack.window, dpi});
    if (!opened) {
        std::fprintf(stderr, "olvenar: hack mode: %s\n", opened.error().reason.c_str());
        return kNoDisplayExitCode;
    }
    std::unique_ptr<plat::X11HackBackend> backend = std::move(opened).value();
    // A framework runs one saver in each of its windows: each window has its own.
    char window[32];
    std::snprintf(window, sizeof window, "-window-%lx", hack.window);
    plat::StartOptions start = start_options(display_name() + std::string(window));
    start.remove_instance_lock = true;
    start.command_line = "/s";
    // A window of one colour (a framework that faded to black) has no picture to wipe: the
    // clock starts at once, not after a minute of intro over black.
    if (backend->shows_one_colour()) start.settings.push_back({app::kCollectionSection, "introType", "-3"});
    start.settings.insert(start.settings.begin(), hack.settings.begin(), hack.settings.end());
    const int exit_code = plat::run_program(*backend, start);
    // Cleaned up, the saver dies by the signal that ended it, as frameworks expect of a hack
    // (an exit code would read as a crash to them).
    const int signal_number = backend->ending_signal();
    backend.reset();
    if (signal_number) {
        std::signal(signal_number, SIG_DFL);
        std::raise(signal_number);
    }
    return exit_code;
}

// Under the guardian, which holds the screen and the input: the saver, drawing into the
// guardian's window and taking input from its channel.
int run_guarded(plat::GuardedOptions options, bool again) {
    if (const auto icon = window_icon(plat::ProgramResources); icon.width > 0) {
        options.icon_width = icon.width;
        options.icon_height = icon.height;
        options.icon = icon.argb;
    }
    auto opened = plat::X11GuardedBackend::open(options);
    if (!opened) {
        // No reason: the display went, which the guardian on it tells.
        if (const std::string& why = opened.error().reason; !why.empty())
            std::fprintf(stderr, "olvenar: the saver cannot start under its guardian: %s\n", why.c_str());
        return 1;
    }
    const std::unique_ptr<plat::X11GuardedBackend> backend = std::move(opened).value();
    plat::StartOptions start;
    start.program = app::saver_program(kCommand);
    start.profile_dir = plat::default_profile_dir();
    // The guardian holds the instance lock for it.
    start.command_line = "/s";
    // A settings file that goes bad while the screen is guarded does not turn the guard off,
    // nor one that went bad after the guardian read it.
    start.hold_last_reading = true;
    if (options.settings >= 0) {
        std::string bytes;
        char buffer[65536];
        ssize_t n;
        while ((n = ::pread(options.settings, buffer, sizeof buffer, static_cast<off_t>(bytes.size()))) > 0) bytes.append(buffer, static_cast<std::size_t>(n));
        ::close(options.settings);
        start.last_reading = plat::StartOptions::Reading{"control.ini", std::move(bytes)};
    }
    // After a fault the cover is black: there is no picture left for an intro to wipe.
    if (again) start.settings.push_back({app::kCollectionSection, "introType", "-3"});
    return plat::run_program(*backend, start);
}

}  // namespace

int main(int argc, char** argv) {
    plat::set_product(app::saver_program(kCommand).product);
    if (const auto answered = app::answer_gnu_options(std::vector<std::string>(argv + 1, argv + argc), stdout))
        return *answered;
    if (const char* guardian = std::getenv("OLVENAR_GUARDIAN")) {
        const auto options = plat::guarded_options_from(guardian);
        const bool again = std::getenv("OLVENAR_GUARDIAN_AGAIN") != nullptr;
        // Nothing this process starts is taken for the guardian's saver.
        ::unsetenv("OLVENAR_GUARDIAN");
        ::unsetenv("OLVENAR_GUARDIAN_AGAIN");
        if (!options) {
            std::fprintf(stderr, "olvenar: OLVENAR_GUARDIAN is set by the guardian alone\n");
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
    plat::SdlOptions options;
    options.icon = window_icon(plat::ProgramResources);
    if (const char* windowed = std::getenv("OLVENAR_WINDOWED"); windowed && *windowed) {
        const auto size = plat::parse_size(windowed, 16384);
        if (!size) {
            std::fprintf(stderr, "olvenar: OLVENAR_WINDOWED wants WxH, such as 800x600, not '%s'\n", windowed);
            return kUsageExitCode;
        }
        options.trial_size = *size;
    }

    const auto dpi = plat::dpi_from_environment();
    if (!dpi) {
        std::fprintf(stderr, "olvenar: %s\n", dpi.error().reason.c_str());
        return kUsageExitCode;
    }
    options.dpi = *dpi;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto hack =
        plat::parse_hack_mode(args, std::getenv("XSCREENSAVER_WINDOW"), app::saver_program(kCommand).hack_settings);
    if (!hack) {
        std::fprintf(stderr, "olvenar: %s\n", hack.error().reason.c_str());
        return kUsageExitCode;
    }
    if (*hack) return run_hack_mode(**hack, options.dpi);

    auto opened = plat::SdlBackend::open(options);
    if (!opened) {
        std::fprintf(stderr,
                     "olvenar: needs a display, and none could be opened (%s); olvenar-headless runs it on a "
                     "virtual screen and writes pictures of it (see olvenar-headless(1))\n",
                     opened.error().reason.c_str());
        return kNoDisplayExitCode;
    }
    const std::unique_ptr<plat::SdlBackend> backend = std::move(opened).value();

    plat::StartOptions start = start_options(display_name());
    for (std::size_t i = 0; i < args.size(); ++i) start.command_line += (i ? " " : "") + args[i];
    return plat::run_program(*backend, start);
}
