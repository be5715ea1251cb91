// How fast the saver covers the screen: starts a program on $DISPLAY and reports the time
// from its start to the mapping of a window that covers the whole screen, and to the first
// picture put into that window. The program is then ended with SIGTERM.
// Usage: olvenar-start-probe PROGRAM [ARGUMENT...]
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kGiveUp = std::chrono::seconds(20);

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: olvenar-start-probe PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "olvenar-start-probe: cannot open the display\n");
        return 1;
    }
    int damage_event = 0, damage_error = 0;
    if (!XDamageQueryExtension(display, &damage_event, &damage_error)) {
        std::fprintf(stderr, "olvenar-start-probe: the X server has no DAMAGE extension\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        close(ConnectionNumber(display));
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    Window covering = 0;
    std::optional<double> mapped, first_picture;
    while (!(mapped && first_picture) && Clock::now() - start < kGiveUp) {
        if (!XPending(display)) {
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            poll(&connection, 1, 100);
            continue;
        }
        XEvent e;
        XNextEvent(display, &e);
        if (e.type == CreateNotify && !covering && e.xcreatewindow.width >= width && e.xcreatewindow.height >= height) {
            covering = e.xcreatewindow.window;
            // Only what is drawn into the window from now on is reported.
            XDamageCreate(display, covering, XDamageReportNonEmpty);
        } else if (e.type == MapNotify && covering && e.xmap.window == covering && !mapped) {
            mapped = ms_since(start);
        } else if (e.type == damage_event + XDamageNotify && covering &&
                   reinterpret_cast<XDamageNotifyEvent&>(e).drawable == covering && !first_picture) {
            first_picture = ms_since(start);
        }
    }
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    if (!mapped || !first_picture) {
        std::fprintf(stderr, "olvenar-start-probe: no window covered the screen and showed a picture within %lld s\n",
                     static_cast<long long>(kGiveUp.count()));
        return 1;
    }
    std::printf("mapped %.1f ms, first picture %.1f ms\n", *mapped, *first_picture);
    return 0;
}
