#include "backend/x11/x11_guarded_backend.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <poll.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <vector>

#include "backend/x11/x11_buttons.h"
#include "backend/x11/x11_capture.h"
#include "backend/x11/x11_dpi.h"
#include "backend/x11/x11_drawn_window.h"
#include "backend/x11/base/x11_display_open.h"
#include "backend/x11/base/x11_hold.h"
#include "backend/x11/x11_key_input.h"
#include "backend/x11/x11_notice.h"
#include "backend/x11/x11_shared_screen.h"
#include "channel/guard_beat.h"
#include "channel/guard_channel.h"
#include "channel/typed_password.h"
#include "kernel/product.h"

namespace plat {
namespace {

// Well inside the guardian's patience (two seconds without a sign of life).
constexpr std::uint64_t kBeatMs = 800;
// What one look at the channel takes at most, so that a flood cannot starve the drawing.
constexpr int kMessagesPerLook = 64;

// The guardian tells a lost display; under it this process ends without a word of its own.
int quietly_end(Display*) { std::_Exit(1); }
// Errors on the guardian's window (another client took it away) are the guardian's to
// answer; this process draws on and hears of the window's end from the server.
int ignore_error(Display*, XErrorEvent*) { return 0; }

}  // namespace

struct X11GuardedBackend::X {
    Display* display = nullptr;
    Window window = 0;
    int channel = -1;
    std::optional<guard::BeatPage> beats;  // none: the heartbeat goes as a packet
    // The password the program read last, for the guardian's own check; none read, none sent.
    guard::TypedPassword typed;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    Cursor hidden = 0;
    Cursor arrow = 0;
    std::unique_ptr<SharedScreen> shared;
    std::unique_ptr<X11KeyInput> keys;

    X() = default;
    X(const X&) = delete;
    X& operator=(const X&) = delete;
    ~X() {
        keys.reset();
        shared.reset();
        if (gc) XFreeGC(display, gc);
        if (display) XCloseDisplay(display);
    }
};

std::optional<GuardedOptions> guarded_options_from(const char* value) {
    if (!value) return std::nullopt;
    std::string_view text(value);
    // The next blank-separated word as a number; false when it is none or out of range.
    const auto word = [&text](auto& out, int base) {
        const std::size_t end = std::min(text.find(' '), text.size());
        std::string_view digits = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (base == 16) {
            if (!digits.starts_with("0x")) return false;
            digits.remove_prefix(2);
        }
        const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), out, base);
        return !digits.empty() && r.ec == std::errc() && r.ptr == digits.data() + digits.size();
    };
    GuardedOptions options;
    if (!word(options.channel, 10) || !word(options.window, 16) || !word(options.pointer_x, 10) ||
        !word(options.pointer_y, 10) || !word(options.settings, 10) || !word(options.beats, 10) || !text.empty() ||
        options.channel < 0 || options.window == 0 || options.settings < -1 || options.beats < -1)
        return std::nullopt;
    return options;
}

Result<std::unique_ptr<X11GuardedBackend>> X11GuardedBackend::open(const GuardedOptions& options) {
    XSetIOErrorHandler(quietly_end);
    XSetErrorHandler(ignore_error);
    auto x = std::make_unique<X>();
    x->channel = options.channel;
    x->beats = guard::BeatPage::open(options.beats);
    auto opened = open_x11_display(std::getenv("DISPLAY"));
    // The guardian, on the same display, tells that it went.
    if (!opened) return Error{};
    x->display = *opened;
    x->window = options.window;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x->display, x->window, &attributes)) {
        return Error{"the guardian's window is gone"};
    }
    // A change of size and the end of the window; input comes from the guardian alone.
    XSelectInput(x->display, x->window, StructureNotifyMask | ExposureMask);
    x->visual = attributes.visual;
    x->depth = attributes.depth;
    x->gc = XCreateGC(x->display, x->window, 0, nullptr);
    x->hidden = x11_blank_cursor(x->display, x->window);
    x->arrow = XCreateFontCursor(x->display, XC_left_ptr);
    if (options.icon_width > 0 && options.icon.size() == static_cast<std::size_t>(options.icon_width) * options.icon_height) {
        std::vector<unsigned long> icon{static_cast<unsigned long>(options.icon_width), static_cast<unsigned long>(options.icon_height)};
        icon.insert(icon.end(), options.icon.begin(), options.icon.end());
        XChangeProperty(x->display, x->window, XInternAtom(x->display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(icon.data()), static_cast<int>(icon.size()));
    }
    x->keys = std::make_unique<X11KeyInput>(x->display, x->window);
    if (attributes.x == 0 && attributes.y == 0)
        x->shared = SharedScreen::create(x->display, std::max(1, attributes.width), std::max(1, attributes.height));

    std::unique_ptr<X11GuardedBackend> backend(new X11GuardedBackend(std::move(x)));
    backend->width_ = std::max(1, attributes.width);
    backend->height_ = std::max(1, attributes.height);
    backend->dpi_ = options.dpi.value_or(x11_desktop_dpi(backend->x_->display));
    backend->pointer_x_ = std::clamp(options.pointer_x, 0, backend->width_ - 1);
    backend->pointer_y_ = std::clamp(options.pointer_y, 0, backend->height_ - 1);
    backend->beat(backend->now_ms());
    return backend;
}

X11GuardedBackend::X11GuardedBackend(std::unique_ptr<X> x) : x_(std::move(x)), start_(std::chrono::steady_clock::now()) {}

X11GuardedBackend::~X11GuardedBackend() = default;

std::span<std::uint32_t> X11GuardedBackend::screen_storage() {
    return x_->shared ? x_->shared->pixels() : std::span<std::uint32_t>{};
}

void X11GuardedBackend::capture_desktop(Surface& screen) {
    // The window shows what the guardian captured (or black, after a fault): that is the
    // picture the intro starts from. Where the pixels are shared with the server, it stays in
    // the window until something reads it; many intros never do.
    if (x_->shared && screen.storage() == x_->shared->pixels().data()) {
        screen.defer_from_window([this] { return read_shown_picture(); });
        return;
    }
    if (!capture_window(x_->display, x_->window, screen))
        plat::tell("could not read the desktop's picture; the screen starts black");
    let_picture_go();
}

bool X11GuardedBackend::read_shown_picture() {
    if (x_->shared->capture({0, 0, width_, height_})) return true;
    // The surface's own pixels are the shared ones; read through a view of them.
    Surface view(width_, height_, x_->shared->pixels());
    if (capture_window(x_->display, x_->window, view)) return true;
    plat::tell("could not read the desktop's picture; the screen starts black");
    return false;
}

void X11GuardedBackend::let_picture_go() {
    if (picture_let_go_) return;
    picture_let_go_ = true;
    guard::send_message(x_->channel, {.kind = guard::Kind::Captured});
}

std::uint64_t X11GuardedBackend::now_ms() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count());
}

std::int64_t X11GuardedBackend::calendar_seconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

void X11GuardedBackend::beat(std::uint64_t now) {
    if (x_->beats) x_->beats->stamp(start_ + std::chrono::milliseconds(now));
    else guard::send_message(x_->channel, {.kind = guard::Kind::Heartbeat});
    next_beat_ms_ = now + kBeatMs;
}

void X11GuardedBackend::end_by_guardian(int exit_code) {
    ended_ = true;
    pending_.push_back({.kind = InputKind::Quit, .exit_code = exit_code});
}

void X11GuardedBackend::take_channel() {
    if (!channel_ready_) return;
    std::vector<InputEvent> keys;
    for (int i = 0; i < kMessagesPerLook && !ended_; ++i) {
        guard::Message m;
        const guard::Received got = guard::receive_from_guardian(x_->channel, m);
        if (got == guard::Received::Nothing) {
            channel_ready_ = false;
            return;
        }
        if (got != guard::Received::Message) {
            // The guardian is gone, or speaks what it never sends: nothing is guarded any more.
            end_by_guardian(1);
            return;
        }
        switch (m.kind) {
        case guard::Kind::PressKey:
        case guard::Kind::ReleaseKey:
            keys.clear();
            x_->keys->translate(m.kind == guard::Kind::PressKey, m.code, m.state, keys);
            pending_.insert(pending_.end(), keys.begin(), keys.end());
            break;
        case guard::Kind::PressButton:
        case guard::Kind::ReleaseButton:
        case guard::Kind::MovePointer: {
            const int x = std::clamp(m.x, 0, width_ - 1), y = std::clamp(m.y, 0, height_ - 1);
            const bool moved = x != pointer_x_ || y != pointer_y_;
            pointer_x_ = x;
            pointer_y_ = y;
            if (moved && !warps_.is_echo(x, y, now_ms())) pending_.push_back({.kind = InputKind::PointerMove, .x = x, .y = y});
            if (m.kind != guard::Kind::MovePointer)
                pending_.push_back({.kind = m.kind == guard::Kind::PressButton ? InputKind::ButtonDown : InputKind::ButtonUp,
                                    .button = x11_button(m.code)});
            break;
        }
        case guard::Kind::End:
            end_by_guardian(0);
            break;
        case guard::Kind::KeyboardElsewhere:
            keyboard_elsewhere(m.code != 0);
            break;
        default:
            break;
        }
    }
}

void X11GuardedBackend::take_x_events() {
    bool exposed = false;
    // Events that came in with a reply (the presentation's wait) are queued already; the
    // connection itself is read only when poll found it readable.
    while (x_ready_ ? XPending(x_->display) : XEventsQueued(x_->display, QueuedAlready)) {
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
            // The guardian makes a new window and a new saver for it.
            end_by_guardian(1);
            break;
        case DrawnWindowEvent::Nothing:
            break;
        }
    }
    x_ready_ = false;
    if (exposed && keyboard_elsewhere_) {
        draw_keyboard_notice(x_->display, x_->window, x_->gc, width_, height_);
    } else if (exposed && screen_) {
        const Rect all = screen_->bounds();
        present(*screen_, {&all, 1});
    }
}

void X11GuardedBackend::take_events() {
    // Into the page every look beats, which costs a store. A packet wakes the guardian, so
    // without the page a look beats only after half the period, and a wait wakes for a beat
    // only when no tick has come for a whole one: with ticks under that, one wake-up a tick.
    const std::uint64_t now = now_ms();
    if (x_->beats || now + kBeatMs / 2 >= next_beat_ms_) beat(now);
    take_channel();
    take_x_events();
}

// One poll(2) that does not wait, for the looks that come from outside the backend's wait.
void X11GuardedBackend::look_without_waiting() {
    pollfd fds[] = {{ConnectionNumber(x_->display), POLLIN, 0}, {x_->channel, POLLIN, 0}};
    if (::poll(fds, 2, 0) > 0) {
        x_ready_ = x_ready_ || fds[0].revents != 0;
        channel_ready_ = channel_ready_ || fds[1].revents != 0;
    }
}

std::optional<InputEvent> X11GuardedBackend::poll() {
    if (pending_.empty()) take_events();
    if (pending_.empty()) return std::nullopt;
    const InputEvent next = pending_.front();
    pending_.pop_front();
    return next;
}

void X11GuardedBackend::wait(std::optional<std::uint64_t> deadline_ms) {
    for (take_events(); pending_.empty(); take_events()) {
        const std::uint64_t now = now_ms();
        if (deadline_ms && now >= *deadline_ms) return;
        const std::uint64_t until = std::min(deadline_ms.value_or(UINT64_MAX), next_beat_ms_);
        const int timeout = static_cast<int>(std::min<std::uint64_t>(until > now ? until - now : 0, INT_MAX));
        pollfd fds[] = {{ConnectionNumber(x_->display), POLLIN, 0}, {x_->channel, POLLIN, 0}};
        if (::poll(fds, 2, timeout) > 0) {
            // A hang-up or an error counts as readable: the read then tells what it was.
            x_ready_ = fds[0].revents != 0;
            channel_ready_ = fds[1].revents != 0;
        }
    }
}

bool X11GuardedBackend::quit_pending() {
    // Waits outside the backend's own (a settings file's lock) come here often: they keep
    // the guardian informed too.
    look_without_waiting();
    take_events();
    return std::any_of(pending_.begin(), pending_.end(), [](const InputEvent& e) { return e.kind == InputKind::Quit; });
}

void X11GuardedBackend::keyboard_elsewhere(bool elsewhere) {
    if (elsewhere == keyboard_elsewhere_) return;
    keyboard_elsewhere_ = elsewhere;
    if (elsewhere) {
        draw_keyboard_notice(x_->display, x_->window, x_->gc, width_, height_);
        return;
    }
    // The window's background (the desktop's picture while the program may still show it),
    // then all the program has drawn.
    XClearArea(x_->display, x_->window, 0, 0, 0, 0, False);
    if (screen_) {
        const Rect all = screen_->bounds();
        present(*screen_, {&all, 1});
    }
    XFlush(x_->display);
}

void X11GuardedBackend::present(const Surface& screen, std::span<const Rect> changed) {
    screen_ = &screen;
    if (keyboard_elsewhere_) return;
    const bool shared = x_->shared && screen.storage() == x_->shared->pixels().data();
    if (!shared) {
        put_surface(x_->display, x_->window, x_->gc, x_->visual, x_->depth, screen, changed);
        XFlush(x_->display);
        return;
    }
    const Scene* scene = screen.scene();
    // Once nothing on the screen is the guardian's picture any more, it may let it go.
    if (!scene || !scene->has_shown()) let_picture_go();
    bool put = false;
    for (const Rect& r : changed) {
        const Rect part = intersect(r, screen.bounds());
        if (part.empty()) continue;
        if (!scene) {
            put = true;
            x_->shared->put(x_->window, part, part.left, part.top);
            continue;
        }
        for (const ScenePiece& piece : scene->pieces()) {
            const Rect i = intersect(part, piece.rect);
            if (i.empty()) continue;
            switch (piece.kind) {
            case ScenePiece::Kind::Shown: break;  // the window has it
            case ScenePiece::Kind::Solid: x_->shared->fill(x_->window, i, piece.colour); break;
            case ScenePiece::Kind::Stored:
                put = true;
                x_->shared->put(x_->window, i.offset(-piece.dx, -piece.dy), i.left, i.top);
                break;
            }
        }
    }
    // One wait for the server per presentation: after it the program may draw over what
    // the server has read.
    if (put) x_->shared->sync();
    else XFlush(x_->display);
}

void X11GuardedBackend::program_ended(const Surface&) {
    screen_ = nullptr;
    if (closed_by_program_ && !ended_) {
        guard::Message leave = x_->typed.leave();
        guard::send_message(x_->channel, leave);
        guard::clear(leave);
    }
    x_->typed.forget();
}

void X11GuardedBackend::password_read(std::string_view text) { x_->typed.keep(text); }

void X11GuardedBackend::pointer(int& x, int& y) const {
    x = pointer_x_;
    y = pointer_y_;
}

void X11GuardedBackend::set_pointer(int x, int y) {
    warps_.warped(x, y, now_ms());
    pointer_x_ = x;
    pointer_y_ = y;
    XWarpPointer(x_->display, None, x_->window, 0, 0, 0, 0, x, y);
    XFlush(x_->display);
}

void X11GuardedBackend::show_pointer(bool visible) {
    XDefineCursor(x_->display, x_->window, visible ? x_->arrow : x_->hidden);
    XFlush(x_->display);
}

void X11GuardedBackend::top_level_shown(int handle, const Rect& rect, bool topmost) {
    const Rect screen{0, 0, width_, height_};
    if (topmost && intersect(rect, screen) == screen && !saver_window_) saver_window_ = handle;
}

void X11GuardedBackend::top_level_hidden(int handle) {
    if (saver_window_ == handle) closed_by_program_ = true;
}

}  // namespace plat
