/*
 * Draws the program into a window that another program owns, or into the root window, and hears
 * from the X server only of size changes, exposures and the window's end. SIGTERM and SIGINT are
 * blocked and read from a descriptor, so they join the X events in one queue that take_events()
 * fills. poll() hands that queue out one event at a time, and wait() sleeps on both descriptors
 * until it holds something or the deadline passes. present() remembers its surface, from which a
 * later exposure is answered.
 */
#include "backend/x11/x11_hack_backend.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>

#include "backend/x11/base/x11_display_open.h"
#include "backend/x11/x11_capture.h"
#include "backend/x11/x11_dpi.h"
#include "backend/x11/x11_drawn_window.h"
#include "backend/x11/base/x11_error_trap.h"
#include "backend/x11/x11_errors.h"
#include "kernel/product.h"

namespace plat {

struct X11HackBackend::X {
    // Declared first, so it is in force before the display is opened and, since members go after
    // the destructor's body, until XCloseDisplay is done.
    X11ErrorHandling errors;  // a lost connection ends the program with one line
    Display* display = nullptr;
    Window window = 0;
    bool root = false;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    int signals = -1;  // SIGTERM and SIGINT, read as a file
    sigset_t previous_mask{};
    bool mask_set = false;

    X() = default;
    X(const X&) = delete;
    X& operator=(const X&) = delete;
    // Also cleans up after an open() that gave up half-way: each step is undone only if it was
    // taken. The GC needs its connection, so it goes first. A signal still pending and unread is
    // delivered once the old mask is back.
    ~X() {
        if (gc) XFreeGC(display, gc);
        if (display) XCloseDisplay(display);
        if (signals >= 0) ::close(signals);
        if (mask_set) sigprocmask(SIG_SETMASK, &previous_mask, nullptr);
    }
};

namespace {

// A 64-bit id takes at most 19 bytes with its prefix and end mark; 4194305 gives 0x400001.
std::string window_name(unsigned long window) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", window);
    return text;
}

}  // namespace

Result<std::unique_ptr<X11HackBackend>> X11HackBackend::open(const HackOptions& options) {
    auto x = std::make_unique<X>();
    auto opened = open_x11_display(std::getenv("DISPLAY"));
    if (!opened) return opened.pass();
    x->display = *opened;
    // Window 0 asks for the root window; the flag later selects the matching capture function.
    x->root = options.window == 0;
    x->window = x->root ? DefaultRootWindow(x->display) : options.window;
    XWindowAttributes attributes{};
    {
        // Until the block ends, a refused request is noted instead of ending the program.
        X11ErrorTrap trap;
        const Status got = XGetWindowAttributes(x->display, x->window, &attributes);
        // Only a change of size and the end of the window are of interest; input stays with
        // the framework, which may hold it exclusively.
        XSelectInput(x->display, x->window, StructureNotifyMask | ExposureMask);
        // Both answers are awaited inside the trap: a refusal left in flight would end the
        // program as a protocol error when the connection closes.
        const bool refused = trap.failed(x->display);
        if (!got || refused) {
            return Error{"there is no window " + window_name(options.window) + " (" + std::to_string(options.window) +
                         ") on display " + DisplayString(x->display) + " to draw into"};
        }
    }
    if (!x11_takes_xrgb(*attributes.visual, attributes.depth)) {
        return Error{"window " + window_name(x->window) + " is not a 24-bit true-colour window"};
    }
    x->visual = attributes.visual;
    x->depth = attributes.depth;
    x->gc = XCreateGC(x->display, x->window, 0, nullptr);

    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    // Blocked before the descriptor is made: an unblocked signal would take its usual effect
    // instead of waiting to be read.
    if (sigprocmask(SIG_BLOCK, &ending, &x->previous_mask) == 0) x->mask_set = true;
    x->signals = signalfd(-1, &ending, SFD_NONBLOCK | SFD_CLOEXEC);
    if (x->signals < 0) {
        return Error{"cannot wait for the end signal"};
    }

    std::unique_ptr<X11HackBackend> backend(new X11HackBackend(std::move(x)));
    backend->width_ = std::max(1, attributes.width);
    backend->height_ = std::max(1, attributes.height);
    backend->dpi_ = options.dpi.value_or(x11_desktop_dpi(backend->x_->display));
    return backend;
}

X11HackBackend::X11HackBackend(std::unique_ptr<X> x) : x_(std::move(x)), start_(std::chrono::steady_clock::now()) {}

X11HackBackend::~X11HackBackend() = default;

// Compares each pixel with the first, leaving out the top byte: 0xFF102030 and 0x00102030 count as
// one colour. A failed capture gives false. The picture is kept, whatever the answer, to spare
// capture_desktop() a second read.
bool X11HackBackend::shows_one_colour() {
    Surface picture(width_, height_);
    const bool captured = x_->root ? capture_root_window(x_->display, {0, 0, width_, height_}, picture)
                                   : capture_window(x_->display, x_->window, picture);
    if (!captured) return false;
    const std::span<const std::uint32_t> pixels = std::as_const(picture).pixels();
    const std::uint32_t first = pixels.front() & 0xFFFFFF;
    const bool one = std::all_of(pixels.begin(), pixels.end(), [first](std::uint32_t p) { return (p & 0xFFFFFF) == first; });
    first_picture_ = std::move(picture);
    return one;
}

void X11HackBackend::capture_desktop(Surface& screen) {
    // The kept picture serves once, and only at the same size: after a resize its rows would not
    // line up, and the copy could overrun the screen. Otherwise it is dropped and the window read
    // anew.
    if (first_picture_ && first_picture_->width() == screen.width() && first_picture_->height() == screen.height()) {
        std::copy(first_picture_->pixels().begin(), first_picture_->pixels().end(), screen.pixels().begin());
        first_picture_.reset();
        return;
    }
    first_picture_.reset();
    const bool captured = x_->root ? capture_root_window(x_->display, {0, 0, width_, height_}, screen)
                                   : capture_window(x_->display, x_->window, screen);
    if (!captured) plat::tell("could not read the window's picture; the screen starts black");
}

// Counted from construction on a clock that setting the system time does not move; deadlines for
// wait() are on this scale.
std::uint64_t X11HackBackend::now_ms() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count());
}

std::int64_t X11HackBackend::calendar_seconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

// No pointer events are selected here, so the middle stands in: 960, 540 on a 1920 by 1080 window.
void X11HackBackend::pointer(int& x, int& y) const {
    x = width_ / 2;
    y = height_ / 2;
}

void X11HackBackend::take_events() {
    signalfd_siginfo signal{};
    // The descriptor does not block, so with no signal waiting the read fails at once. One signal
    // is taken a call; another stays readable for the next.
    if (::read(x_->signals, &signal, sizeof signal) == static_cast<ssize_t>(sizeof signal)) {
        // The first signal is kept; later ones only queue another Quit.
        if (!ending_signal_) ending_signal_ = static_cast<int>(signal.ssi_signo);
        pending_.push_back({.kind = InputKind::Quit, .exit_code = 0});
    }
    bool exposed = false;
    while (XPending(x_->display)) {
        XEvent e;
        XNextEvent(x_->display, &e);
        switch (drawn_window_event(e, x_->window, width_, height_)) {
        case DrawnWindowEvent::Resized:
            pending_.push_back({.kind = InputKind::ScreenResized, .x = width_, .y = height_});
            break;
        case DrawnWindowEvent::Exposed:
            exposed = true;
            break;
        case DrawnWindowEvent::Destroyed:
            // The framework took its window away: nothing is left to draw into.
            pending_.push_back({.kind = InputKind::Quit, .exit_code = 0});
            break;
        case DrawnWindowEvent::Nothing:
            break;
        }
    }
    // Repainted once, after the queue is drained, however many exposures came in. Before the first
    // present() there is nothing to show.
    if (exposed && screen_) {
        const Rect all = screen_->bounds();
        present(*screen_, {&all, 1});
    }
}

std::optional<InputEvent> X11HackBackend::poll() {
    take_events();
    if (pending_.empty()) return std::nullopt;
    const InputEvent next = pending_.front();
    pending_.pop_front();
    return next;
}

void X11HackBackend::wait(std::optional<std::uint64_t> deadline_ms) {
    for (;;) {
        // Must come before sleeping: Xlib may already hold events in its own queue, and the
        // descriptor would not show those as readable.
        take_events();
        if (!pending_.empty()) return;
        int timeout = -1;
        if (deadline_ms) {
            const std::uint64_t now = now_ms();
            if (now >= *deadline_ms) return;
            // A wait beyond INT_MAX milliseconds, nearly 25 days, is cut to that, and the loop
            // then waits for the rest.
            timeout = static_cast<int>(std::min<std::uint64_t>(*deadline_ms - now, INT_MAX));
        }
        // The result of the call is not needed: whatever woke it, the next turn looks at both
        // sources and the clock again.
        pollfd fds[] = {{ConnectionNumber(x_->display), POLLIN, 0}, {x_->signals, POLLIN, 0}};
        ::poll(fds, 2, timeout);
    }
}

void X11HackBackend::present(const Surface& screen, std::span<const Rect> changed) {
    // Kept beyond this call for repainting on exposure, so the surface must still exist whenever
    // take_events() runs with it set.
    screen_ = &screen;
    put_surface(x_->display, x_->window, x_->gc, x_->visual, x_->depth, screen, changed);
    XFlush(x_->display);
}

}  // namespace plat
