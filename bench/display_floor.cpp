// The least a saver of this kind can do on an X server, as a yardstick for bench/display_cpu.sh.
// Plain Xlib and MIT-SHM, no toolkit, no fonts.
//
// Usage: olvenar-display-floor cover [TICK_MS]
//   Maps one override-redirect window over the whole root window with the desktop's picture
//   (copied by the server) as its background, as the saver's guardian does. With TICK_MS, each
//   tick puts a 320x80 box from shared memory into it and waits for the server (one round
//   trip), as the clock's tick does; without it, it only waits.
// Usage: olvenar-display-floor push [TICK_MS]
//   The same window; the desktop's picture is also taken once into shared memory, and it stays
//   there unmoved: each tick (default 250 ms) the picture is put shifted right by 8 more columns
//   and the band left of it is filled black by the server, as the push right does on screen.
//   One copy per tick (the server's), none in the program.
// Ends on SIGTERM or SIGINT.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

volatile sig_atomic_t stop = 0;
void on_signal(int) { stop = 1; }

constexpr int kBand = 8;
constexpr int kBoxWidth = 320;
constexpr int kBoxHeight = 80;

struct SharedImage {
    XShmSegmentInfo info{};
    XImage* image = nullptr;
};

bool make_shared(Display* d, int width, int height, SharedImage& out) {
    const int screen = DefaultScreen(d);
    out.image = XShmCreateImage(d, DefaultVisual(d, screen), static_cast<unsigned>(DefaultDepth(d, screen)), ZPixmap,
                                nullptr, &out.info, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!out.image) return false;
    out.info.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(out.image->bytes_per_line) * height, IPC_CREAT | 0600);
    if (out.info.shmid < 0) return false;
    out.info.shmaddr = out.image->data = static_cast<char*>(shmat(out.info.shmid, nullptr, 0));
    out.info.readOnly = False;
    const bool attached = XShmAttach(d, &out.info);
    XSync(d, False);
    shmctl(out.info.shmid, IPC_RMID, nullptr);
    return attached;
}

void sleep_until(timespec& next, long tick_ms) {
    next.tv_nsec += tick_ms * 1000000L;
    while (next.tv_nsec >= 1000000000L) {
        next.tv_nsec -= 1000000000L;
        ++next.tv_sec;
    }
    while (!stop && clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) != 0) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || (std::strcmp(argv[1], "cover") != 0 && std::strcmp(argv[1], "push") != 0)) {
        std::fprintf(stderr, "usage: olvenar-display-floor cover|push [TICK_MS]\n");
        return 2;
    }
    const bool push = std::strcmp(argv[1], "push") == 0;
    const long tick_ms = argc > 2 ? std::atol(argv[2]) : (push ? 250 : 0);
    struct sigaction action{};
    action.sa_handler = on_signal;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);

    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "olvenar-display-floor: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(d);
    const Window root = RootWindow(d, screen);
    const int width = DisplayWidth(d, screen);
    const int height = DisplayHeight(d, screen);

    SharedImage picture;
    if (tick_ms > 0 && (!XShmQueryExtension(d) || !make_shared(d, push ? width : kBoxWidth, push ? height : kBoxHeight, picture))) {
        std::fprintf(stderr, "olvenar-display-floor: no shared memory with the X server\n");
        return 1;
    }
    if (push) XShmGetImage(d, root, picture.image, 0, 0, AllPlanes);

    const Pixmap background = XCreatePixmap(d, root, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                            static_cast<unsigned>(DefaultDepth(d, screen)));
    XGCValues values{};
    values.subwindow_mode = IncludeInferiors;
    values.graphics_exposures = False;
    const GC copy = XCreateGC(d, root, GCSubwindowMode | GCGraphicsExposures, &values);
    XCopyArea(d, root, background, copy, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixmap = background;
    const Window window = XCreateWindow(d, root, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                        CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixmap,
                                        &attributes);
    XFreePixmap(d, background);
    XMapRaised(d, window);
    values.foreground = BlackPixel(d, screen);
    const GC gc = XCreateGC(d, window, GCForeground | GCGraphicsExposures, &values);
    XSync(d, False);

    if (tick_ms <= 0) {
        while (!stop) {
            pollfd connection{ConnectionNumber(d), POLLIN, 0};
            if (poll(&connection, 1, -1) > 0)
                while (XPending(d)) {
                    XEvent e;
                    XNextEvent(d, &e);
                }
        }
        XCloseDisplay(d);
        return 0;
    }

    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (int edge = 0; !stop;) {
        sleep_until(next, tick_ms);
        if (stop) break;
        if (push) {
            if (edge < width) {
                const int shown = width - edge - kBand;
                if (shown > 0)
                    XShmPutImage(d, window, gc, picture.image, 0, 0, edge + kBand, 0, static_cast<unsigned>(shown),
                                 static_cast<unsigned>(height), False);
                XFillRectangle(d, window, gc, edge, 0, kBand, static_cast<unsigned>(height));
                edge += kBand;
            }
        } else {
            // The box changes each tick, as the clock's digits do.
            std::memset(picture.image->data, edge++ & 0xff,
                        static_cast<size_t>(picture.image->bytes_per_line) * kBoxHeight);
            XShmPutImage(d, window, gc, picture.image, 0, 0, (width - kBoxWidth) / 2, (height - kBoxHeight) / 2,
                         kBoxWidth, kBoxHeight, False);
        }
        XSync(d, False);
    }
    XShmDetach(d, &picture.info);
    XCloseDisplay(d);
    shmdt(picture.info.shmaddr);
    return 0;
}
