#include "backend/x11/x11_desktop_backend.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <poll.h>

#include <algorithm>
#include <climits>
#include <ctime>

#include "backend/x11/base/x11_hold.h"
#include "backend/x11/base/x11_idle.h"
#include "backend/x11/signals.h"
#include "backend/x11/x11_active_window.h"
#include "backend/x11/x11_buttons.h"
#include "backend/x11/x11_capture.h"
#include "backend/x11/x11_compose_cache.h"
#include "backend/x11/x11_dpi.h"
#include "backend/x11/x11_drawn_window.h"
#include "backend/x11/x11_monitors.h"
#include "kernel/cp1252.h"
#include "kernel/product.h"

namespace plat {
namespace {

// Past this many changed rectangles one upload of their bounds is cheaper.
constexpr std::size_t kMaxSeparateRects = 64;

// The desktop that the screen covers: every monitor (the root window); a trial window's place
// in the middle of the first monitor otherwise.
Rect screen_area(const DesktopOptions& options, Display* display, const Rect& root) {
    if (!options.trial_size) return root;
    const auto [w, h] = *options.trial_size;
    const Rect monitor = x11_first_monitor(display).value_or(root);
    const int left = monitor.left + std::max(0, (monitor.width() - w) / 2);
    const int top = monitor.top + std::max(0, (monitor.height() - h) / 2);
    return Rect{left, top, left + w, top + h};
}

std::vector<Rect> coalesce(std::span<const Rect> changed) {
    if (changed.size() > kMaxSeparateRects) {
        Rect all{};
        for (const Rect& r : changed) all = bounding(all, r);
        return {all};
    }
    Region region;
    for (const Rect& r : changed) region.unite(r);
    return region.rects();
}

bool is_close_request(Display* display, const XClientMessageEvent& e) {
    return e.message_type == XInternAtom(display, "WM_PROTOCOLS", False) && e.format == 32 &&
           static_cast<Atom>(e.data.l[0]) == XInternAtom(display, "WM_DELETE_WINDOW", False);
}

}  // namespace

Result<std::unique_ptr<X11DesktopBackend>> X11DesktopBackend::open(const DesktopOptions& options) {
    catch_termination_signals();
    // Before the connection: its input method reads a compiled Compose table from there.
    use_compose_cache();
    std::string error;
    std::unique_ptr<X11DesktopBackend> backend(new X11DesktopBackend(options, error));
    if (!error.empty()) return Error{error};
    return backend;
}

X11DesktopBackend::X11DesktopBackend(const DesktopOptions& options, std::string& error)
    : options_(options), start_(std::chrono::steady_clock::now()) {
    auto opened = X11Connection::open();
    if (!opened) {
        error = opened.error().reason;
        return;
    }
    x_ = std::move(opened).value();
    Display* d = display();
    const Rect root = root_window_area(d);
    if (!x11_takes_xrgb(*DefaultVisual(d, DefaultScreen(d)), DefaultDepth(d, DefaultScreen(d)))) error = "the display is not a 24-bit true-colour display";
    else if (root.empty()) error = "the display has no screen to show on";
    if (!error.empty()) return;
    area_ = screen_area(options, d, root);
    dpi_ = options.dpi.value_or(x11_desktop_dpi(d));
    leader_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    arrow_ = XCreateFontCursor(d, XC_left_ptr);
    hidden_ = x11_blank_cursor(d, leader_);
    // A key held down repeats its presses without releases in between.
    XkbSetDetectableAutoRepeat(d, True, nullptr);
    keys_ = std::make_unique<X11KeyInput>(d, leader_);
    shared_ = SharedScreen::create(d, area_.width(), area_.height());
}

X11DesktopBackend::~X11DesktopBackend() {
    if (!x_ || !leader_) return;
    screen_window_.reset();
    top_levels_.clear();
    keys_.reset();
    shared_.reset();
    Display* d = display();
    XFreeCursor(d, arrow_);
    XFreeCursor(d, hidden_);
    XDestroyWindow(d, leader_);
}

void X11DesktopBackend::capture_desktop(Surface& screen) {
    end_server_blanking(display());
    if (shows_shared(screen) && shared_->capture(area_)) return;
    if (!capture_root_window(display(), area_, screen))
        plat::tell("could not read the desktop's picture; the screen starts black");
}

std::uint64_t X11DesktopBackend::now_ms() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count());
}

std::int64_t X11DesktopBackend::calendar_seconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

void X11DesktopBackend::take_events() {
    if (termination_requested()) pending_.push_back({.kind = InputKind::Quit, .exit_code = 0});
    while (XPending(display())) {
        XEvent e;
        XNextEvent(display(), &e);
        handle(e);
    }
    // Focus passing between the program's own windows is no loss: it is judged once the
    // events of the change (out of one, into the other) are in.
    if (focus_seen_) {
        focus_seen_ = false;
        const bool focused = !focused_windows_.empty();
        if (focused != focused_) {
            focused_ = focused;
            pending_.push_back({.kind = focused ? InputKind::FocusGained : InputKind::FocusLost});
        }
    }
}

std::optional<InputEvent> X11DesktopBackend::poll() {
    if (pending_.empty()) take_events();
    if (pending_.empty()) return std::nullopt;
    const InputEvent next = pending_.front();
    pending_.pop_front();
    return next;
}

void X11DesktopBackend::wait(std::optional<std::uint64_t> deadline_ms) {
    // Events that are not input (exposure, focus inside the program) are handled here and
    // the sleep goes on.
    for (take_events(); pending_.empty(); take_events()) {
        const std::uint64_t now = now_ms();
        if (deadline_ms && now >= *deadline_ms) return;
        const int timeout = deadline_ms ? static_cast<int>(std::min<std::uint64_t>(*deadline_ms - now, INT_MAX)) : -1;
        pollfd watched[2] = {{x_->fd(), POLLIN, 0}, {termination_fd(), POLLIN, 0}};
        ::poll(watched, termination_fd() >= 0 ? 2 : 1, timeout);
    }
}

bool X11DesktopBackend::quit_pending() {
    if (termination_requested()) pending_.push_back({.kind = InputKind::Quit, .exit_code = 0});
    return std::any_of(pending_.begin(), pending_.end(), [](const InputEvent& e) { return e.kind == InputKind::Quit; });
}

bool X11DesktopBackend::shows_shared(const Surface& screen) const {
    return shared_ && screen.pixels().data() == shared_->pixels().data();
}

void X11DesktopBackend::present(const Surface& screen, std::span<const Rect> changed) {
    screen_ = &screen;
    const std::vector<Rect> rects = coalesce(changed);
    if (shared_ && !shows_shared(screen)) {
        // A surface of the caller's own goes up through the shared one.
        Surface shared(area_.width(), area_.height(), shared_->pixels());
        for (const Rect& c : rects) {
            const Rect r = intersect(intersect(c, screen.bounds()), shared.bounds());
            for (int y = r.top; y < r.bottom; ++y) std::copy(screen.row(y) + r.left, screen.row(y) + r.right, shared.row(y) + r.left);
        }
    }
    if (screen_window_) screen_window_->show(screen, rects);
    for (auto& [handle, window] : top_levels_) window->show(screen, rects);
    // One wait for the server per presentation: after it the program may draw over what
    // the server has read.
    if (shared_ && !rects.empty()) shared_->sync();
    else XFlush(display());
}

void X11DesktopBackend::pointer(int& x, int& y) const {
    Window root = 0, child = 0;
    int root_x = 0, root_y = 0, window_x = 0, window_y = 0;
    unsigned mask = 0;
    // A trial window stands where the window manager put it.
    const Window relative_to = screen_window_ ? screen_window_->id() : DefaultRootWindow(display());
    XQueryPointer(display(), relative_to, &root, &child, &root_x, &root_y, &window_x, &window_y, &mask);
    if (!screen_window_) {
        window_x -= area_.left;
        window_y -= area_.top;
    }
    x = std::clamp(window_x, 0, area_.width() - 1);
    y = std::clamp(window_y, 0, area_.height() - 1);
}

void X11DesktopBackend::set_pointer(int x, int y) {
    warps_.warped(x, y, now_ms());
    Window to = DefaultRootWindow(display());
    int to_x = x + area_.left, to_y = y + area_.top;
    if (screen_window_) {
        to = screen_window_->id();
        to_x = x;
        to_y = y;
    } else {
        for (auto& [handle, window] : top_levels_) {
            const Rect& shows = window->shows();
            if (!shows.contains(x, y)) continue;
            to = window->id();
            to_x = x - shows.left;
            to_y = y - shows.top;
            break;
        }
    }
    XWarpPointer(display(), None, to, 0, 0, 0, 0, to_x, to_y);
    XFlush(display());
}

void X11DesktopBackend::show_pointer(bool visible) {
    pointer_shown_ = visible;
    const Cursor cursor = visible ? arrow_ : hidden_;
    if (screen_window_) screen_window_->set_cursor(cursor);
    for (auto& [handle, window] : top_levels_) window->set_cursor(cursor);
    XFlush(display());
}

std::unique_ptr<X11TopWindow> X11DesktopBackend::open_window(WindowRole role, const WindowPlace& place, const WindowLook& look) {
    std::unique_ptr<X11TopWindow> window =
        X11TopWindow::open(display(), role, place, look, shared_.get(), pointer_shown_ ? arrow_ : hidden_);
    if (!window) {
        plat::tell("cannot open a window on the display");
        pending_.push_back({.kind = InputKind::Quit, .exit_code = 1});
        return nullptr;
    }
    // A window opened after the first picture shows its part at once.
    if (screen_) {
        const Rect all = place.shows;
        window->show(*screen_, {&all, 1});
        if (shared_) shared_->sync();
    }
    return window;
}

void X11DesktopBackend::top_level_shown(int handle, const Rect& rect, bool topmost) {
    // Everything the program shows lies on the screen that the screen's window shows.
    if (screen_window_) {
        in_screen_window_.insert(handle);
        return;
    }
    const Rect screen{0, 0, area_.width(), area_.height()};
    const bool covers_screen = topmost && intersect(rect, screen) == screen;
    WindowLook look;
    look.title = product().title;
    look.icon = &options_.icon;
    look.group = leader_;
    if (options_.trial_size || covers_screen) {
        const WindowRole role = options_.trial_size ? WindowRole::Trial : WindowRole::Saver;
        // The trial is an ordinary window among the desktop's; the saver's is above them all.
        look.topmost = role == WindowRole::Saver;
        screen_window_ = open_window(role, {area_, screen}, look);
        if (!screen_window_) return;
        in_screen_window_.insert(handle);
        if (!screen_window_->hold_input()) give_up_hold();
        return;
    }
    if (rect.empty()) return;
    const WindowPlace place{rect.offset(area_.left, area_.top), rect};
    // A window moved by the program: it repaints there, and the next presentation shows it.
    if (auto it = top_levels_.find(handle); it != top_levels_.end()) {
        it->second->move(place);
        return;
    }
    // The desktop lists it under its title and keeps it above the window it belongs to.
    look.topmost = topmost;
    if (const auto name = names_.find(handle); name != names_.end()) {
        look.title = name->second.title;
        look.transient_for = static_cast<unsigned long>(name->second.desktop_owner);
        if (const auto owner = top_levels_.find(name->second.owner); owner != top_levels_.end()) {
            look.transient_for = owner->second->id();
            look.modal = true;
        }
    }
    if (auto window = open_window(WindowRole::TopLevel, place, look)) top_levels_.emplace(handle, std::move(window));
}

void X11DesktopBackend::top_level_named(int handle, std::string_view title, int owner) {
    names_[handle] = {cp1252_to_utf8(title), owner, 0};
}

std::optional<DesktopWindow> X11DesktopBackend::desktop_active_window() {
    // The program's own windows are all its own screen's while the trial runs.
    if (options_.trial_size) return std::nullopt;
    return x11_active_window(display(), area_);
}

void X11DesktopBackend::top_level_owned_by_desktop(int handle, std::uint64_t desktop_window) {
    names_[handle].desktop_owner = desktop_window;
}

void X11DesktopBackend::top_level_hidden(int handle) {
    if (in_screen_window_.erase(handle)) {
        if (in_screen_window_.empty()) {
            focused_windows_.erase(screen_window_->id());
            screen_window_.reset();
        }
        return;
    }
    if (const auto it = top_levels_.find(handle); it != top_levels_.end()) {
        focused_windows_.erase(it->second->id());
        top_levels_.erase(it);
    }
    names_.erase(handle);
}

void X11DesktopBackend::give_up_hold() {
    // A saver that cannot keep the input is no guard: it ends rather than stay up without.
    if (hold_lost_) return;
    hold_lost_ = true;
    pending_.push_back({.kind = InputKind::Quit, .exit_code = 1});
}

X11TopWindow* X11DesktopBackend::find_window(Window id) {
    if (screen_window_ && screen_window_->id() == id) return screen_window_.get();
    for (auto& [handle, window] : top_levels_)
        if (window->id() == id) return window.get();
    return nullptr;
}

void X11DesktopBackend::handle(const XEvent& e) {
    switch (e.type) {
    case KeyPress:
    case KeyRelease:
        keys_typed_.clear();
        keys_->translate(e.type == KeyPress, e.xkey.keycode, e.xkey.state, keys_typed_);
        pending_.insert(pending_.end(), keys_typed_.begin(), keys_typed_.end());
        return;
    case MotionNotify:
        handle_pointer(e, e.xmotion.x_root, e.xmotion.y_root);
        return;
    case ButtonPress:
    case ButtonRelease:
        handle_pointer(e, e.xbutton.x_root, e.xbutton.y_root);
        pending_.push_back({.kind = e.type == ButtonPress ? InputKind::ButtonDown : InputKind::ButtonUp,
                            .button = x11_button(e.xbutton.button)});
        return;
    case FocusIn:
    case FocusOut:
        handle_focus(e.xfocus);
        break;
    case Expose:
        if (X11TopWindow* window = find_window(e.xexpose.window); window && screen_ && e.xexpose.count == 0) {
            const Rect all = window->shows();
            window->show(*screen_, {&all, 1});
            if (shared_) shared_->sync();
        }
        return;
    case MappingNotify:
        XRefreshKeyboardMapping(const_cast<XMappingEvent*>(&e.xmapping));
        return;
    case ClientMessage:
        if (!is_close_request(display(), e.xclient)) return;
        // Closing the trial window ends the trial; a top-level window's close button is its
        // Close command.
        if (screen_window_ && e.xclient.window == screen_window_->id() && options_.trial_size)
            pending_.push_back({.kind = InputKind::Quit, .exit_code = 0});
        for (const auto& [handle, window] : top_levels_)
            if (window->id() == e.xclient.window) pending_.push_back({.kind = InputKind::Close, .window = handle});
        return;
    default:
        break;
    }
    if (screen_window_ && !screen_window_->keep_hold(e)) give_up_hold();
}

void X11DesktopBackend::handle_focus(const XFocusChangeEvent& e) {
    // The keyboard's grabs and moves inside a window change nothing.
    if (!find_window(e.window) || e.mode == NotifyGrab || e.mode == NotifyUngrab || e.detail == NotifyInferior) return;
    if (e.type == FocusIn) focused_windows_.insert(e.window);
    else focused_windows_.erase(e.window);
    focus_seen_ = true;
    // The saver's window takes the focus back at once: that it was lost is told first.
    if (e.type == FocusOut && screen_window_ && e.window == screen_window_->id() && !options_.trial_size &&
        focused_windows_.empty() && focused_) {
        focused_ = false;
        pending_.push_back({.kind = InputKind::FocusLost});
    }
}

void X11DesktopBackend::handle_pointer(const XEvent& e, int root_x, int root_y) {
    // In the screen's window the pointer is where the window says, wherever the window
    // manager put it; elsewhere it is where it is on the desktop.
    int x = root_x - area_.left, y = root_y - area_.top;
    if (screen_window_ && e.xany.window == screen_window_->id()) {
        x = (e.type == MotionNotify ? e.xmotion.x : e.xbutton.x) + screen_window_->shows().left;
        y = (e.type == MotionNotify ? e.xmotion.y : e.xbutton.y) + screen_window_->shows().top;
    }
    const std::pair<int, int> at{x, y};
    const bool echo = warps_.is_echo(x, y, now_ms());
    const bool moved = reported_pointer_ != at;
    reported_pointer_ = at;
    if (echo || !moved) return;
    pending_.push_back({.kind = InputKind::PointerMove, .x = x, .y = y});
}

}  // namespace plat
