// olvenar-program: the program on the real display, as olvenar (the guardian) starts it for
// every command line but the saver's on X11, whose saver is olvenar-saver. The arguments,
// joined by single blanks, are the program's command line; OLVENAR_WINDOWED=WxH shows the
// screen as an ordinary window.
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "backend/x11/x11_desktop_backend.h"
#include "backend/x11/x11_hack_backend.h"
#include "kernel/instance_lock.h"
#include "kernel/profile_store.h"
#include "kernel/xdg_folders.h"
#include "kernel/dpi_option.h"
#include "startup/hack_mode.h"
#include "startup/size_option.h"
#include "startup/startup.h"

#include "gnu_options.h"
#include "program.h"

namespace {

constexpr const char* kCommand = "olvenar";
// The service is unavailable: scripts tell "no display" from the program's own exit codes.
constexpr int kNoDisplayExitCode = 69;
constexpr int kUsageExitCode = 2;

plat::WindowIcon window_icon() {
    if (const plat::IconResource* icon = app::window_icon()) return {icon->width, icon->height, icon->pixels};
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

// Inside a framework the input and the lock are the framework's: a user who ticked the
// password protection is told, once, that the saver's password does not hold here.
void tell_whose_lock(const std::filesystem::path& profile_dir) {
    const plat::ProfileStore store(profile_dir);
    const auto protection = store.get("control.ini", app::kSaverSection, "PWProtected");
    if (!protection || static_cast<std::uint16_t>(plat::parse_profile_int(*protection)) == 0) return;
    std::fputs("olvenar: password protection is on, but in hack mode the framework's own lock applies "
               "(xscreensaver: its \"Lock screen after\" setting), not the saver's password\n",
               stderr);
}

// Inside another saver framework: the saver, in the framework's window.
int run_hack_mode(const plat::HackMode& hack, std::optional<int> dpi) {
    auto opened = plat::X11HackBackend::open({hack.window, dpi});
    if (!opened) {
        std::fprintf(stderr, "olvenar: hack mode: %s\n", opened.error().reason.c_str());
        return kNoDisplayExitCode;
    }
    tell_whose_lock(plat::default_profile_dir());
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

// A guardian of an install older than this one (replaced while it runs) starts this program
// as its saver: that is olvenar-saver's work, which lies beside it.
int pass_to_saver(char** argv) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string saver = (self.parent_path() / "olvenar-saver").string();
    if (!ec) ::execv(saver.c_str(), argv);
    std::fprintf(stderr, "olvenar: cannot run the saver %s: %s\n", saver.c_str(),
                 ec ? ec.message().c_str() : std::strerror(errno));
    return 127;
}

}  // namespace

int main(int argc, char** argv) {
    plat::set_product(app::saver_program(kCommand).product);
    if (const auto answered = app::answer_gnu_options(std::vector<std::string>(argv + 1, argv + argc), stdout))
        return *answered;
    if (std::getenv("OLVENAR_GUARDIAN")) return pass_to_saver(argv);
    plat::DesktopOptions options;
    options.icon = window_icon();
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

    auto opened = plat::X11DesktopBackend::open(options);
    if (!opened) {
        // A display named but not opened is to be put right; none at all, to do without.
        if (*display_name())
            std::fprintf(stderr, "olvenar: %s\n", opened.error().reason.c_str());
        else
            std::fprintf(stderr,
                         "olvenar: needs a display, and none could be opened (%s); olvenar-headless runs it on a "
                         "virtual screen and writes pictures of it (see olvenar-headless(1))\n",
                         opened.error().reason.c_str());
        return kNoDisplayExitCode;
    }
    const std::unique_ptr<plat::X11DesktopBackend> backend = std::move(opened).value();

    plat::StartOptions start = start_options(display_name());
    for (std::size_t i = 0; i < args.size(); ++i) start.command_line += (i ? " " : "") + args[i];
    return plat::run_program(*backend, start);
}
