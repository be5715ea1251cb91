// olvenar: for the saver's command line the saver's guard on X11, or its supervisor under a
// Wayland compositor's lock; the full program for every other. Both are small on purpose:
// plain Xlib or a probe of the compositor, and the settings file, so that nothing the saver's
// drawing and dialogs do can open the screen.
#include <X11/Xlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "backend/x11/base/x11_display_open.h"
#include "guard.h"
#include "kernel/dpi_option.h"
#include "kernel/instance_lock.h"
#include "kernel/product.h"
#include "kernel/profile_reader.h"
#include "kernel/xdg_folders.h"
#include "program_path.h"
#include "protection.h"
#include "shell/saver_names.h"
#include "x_errors.h"
#ifdef OLVENAR_WAYLAND
#include "backend/wayland/probe/wayland_offers.h"
#include "wayland_guard.h"
#endif

namespace {

// The program's own rule for saver mode, over its command line: the words joined by blanks.
bool is_saver_command_line(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) line += (i > 1 ? " " : "") + std::string(argv[i]);
    return IsSaverCommandLine(line.c_str());
}

bool is_set(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

int lost_display(Display* display) {
    std::fprintf(stderr, "olvenar: lost the connection to display %s\n", DisplayString(display));
    // The saver dies with the guardian (its parent-death signal).
    std::_Exit(1);
}

bool wayland_session() {
    const char* type = std::getenv("XDG_SESSION_TYPE");
    return is_set("WAYLAND_DISPLAY") || (type && std::string_view(type) == "wayland");
}

// The saver on X11 under its guardian; never the unguarded program.
int guard_x11_screen(const std::filesystem::path& saver) {
    // The saver would refuse it only once the screen is covered.
    if (const auto dpi = plat::dpi_from_environment(); !dpi) {
        std::fprintf(stderr, "olvenar: %s\n", dpi.error().reason.c_str());
        return 2;
    }
    XSetIOErrorHandler(lost_display);
    // Told here, once: the program is not started to fail on the same display again.
    const auto opened = plat::open_x11_display(std::getenv("DISPLAY"));
    if (!opened) {
        std::fprintf(stderr, "olvenar: %s\n", opened.error().reason.c_str());
        return 1;
    }
    Display* display = *opened;
    // Another client's requests on the cover (destroying it, reparenting it) make errors for
    // the guardian's own requests: they are answered by the events, and counted.
    guardian::count_x_errors();
    const auto lock = plat::display_lock_path(std::getenv("DISPLAY"));
    if (!lock) std::fprintf(stderr, "olvenar: no instance lock, %s\n", lock.error().reason.c_str());
    const guardian::GuardOptions options{saver, plat::default_profile_dir(), lock.value_or("")};
    const int code = guardian::guard_screen(display, options);
    XCloseDisplay(display);
    return code;
}

// One of the saver's programs, or none with one line that says it is missing.
std::optional<std::filesystem::path> installed(std::string_view name) {
    auto path = guardian::program_path(name);
    if (!path)
        std::fprintf(stderr, "olvenar: the saver's program (%.*s) is not installed beside olvenar\n",
                     static_cast<int>(name.size()), name.data());
    return path;
}

// `/s` on a Wayland session: the compositor's session lock where it offers one, an overlay
// where the screen need not be locked, never the X11 guardian through XWayland, whose grabs
// do not keep keys from Wayland's own clients.
int save_on_wayland() {
#ifdef OLVENAR_WAYLAND
    const std::filesystem::path profile = plat::default_profile_dir();
    guardian::Protection protection(profile);
    if (const auto why = protection.unreadable()) {
        std::fprintf(stderr, "olvenar: cannot read the settings (%s); the saver does not start\n", why->c_str());
        return 1;
    }
    const auto offers = plat::wayland_offers();
    if (!offers) {
        std::fprintf(stderr, "olvenar: cannot reach this session's Wayland compositor (WAYLAND_DISPLAY), and the X11 "
                             "lock would not hold on a Wayland session; the saver does not start\n");
        return 1;
    }
    guardian::WaylandCoverKind cover = guardian::WaylandCoverKind::Lock;
    if (!offers->session_lock) {
        if (protection.read()) {
            std::fprintf(stderr, "olvenar: this desktop offers no session lock to other programs, so the saver cannot "
                                 "lock it; use the desktop's own locker (for example `loginctl lock-session`)\n");
            return 1;
        }
        if (!offers->layer_shell) {
            std::fprintf(stderr, "olvenar: this desktop offers other programs neither a session lock nor overlays "
                                 "(layer shell); the saver cannot cover it\n");
            return 1;
        }
        cover = guardian::WaylandCoverKind::Overlay;
    }
    const auto saver = installed(guardian::kWaylandSaverName);
    if (!saver) return 127;
    const auto lock = plat::display_lock_path(std::getenv("WAYLAND_DISPLAY"));
    if (!lock) std::fprintf(stderr, "olvenar: no instance lock, %s\n", lock.error().reason.c_str());
    const guardian::GuardOptions options{*saver, profile, lock.value_or("")};
    return guardian::supervise_wayland(options, cover);
#else
    std::fprintf(stderr, "olvenar: this build has no saver for Wayland sessions, and the X11 lock would not hold on "
                         "one; the saver does not start\n");
    return 1;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    // The settings' folder and the instance lock are the saver's, which it shares.
    plat::set_product({"olvenar", "olvenar", "Olvenar"});
    // What the guardian tells its savers comes from the guardian alone.
    for (const char* name : {"OLVENAR_GUARDIAN", "OLVENAR_GUARDIAN_AGAIN", "OLVENAR_WAYLAND_OVERLAY"}) ::unsetenv(name);
    // Where the saver runs and what locks the screen, chosen here alone. On a Wayland session
    // the compositor's own lock, or nothing: the X11 guard is no lock there (XWayland hands
    // the keys to the compositor's own windows and bindings). On X11 the saver runs guarded.
    // A trial window, or no display system at all, is the program's own business.
    if (is_saver_command_line(argc, argv) && !is_set("OLVENAR_WINDOWED")) {
        if (wayland_session()) return save_on_wayland();
        if (is_set("DISPLAY")) {
            const auto saver = installed(guardian::kSaverName);
            if (!saver) return 127;
            return guard_x11_screen(*saver);
        }
    }
    const auto program = installed(guardian::kProgramName);
    if (!program) return 127;
    std::vector<char*> args(argv, argv + argc);
    const std::string path = program->string();
    args[0] = const_cast<char*>(path.c_str());
    args.push_back(nullptr);
    ::execv(path.c_str(), args.data());
    std::fprintf(stderr, "olvenar: cannot run %s: %s\n", path.c_str(), std::strerror(errno));
    return 127;
}
