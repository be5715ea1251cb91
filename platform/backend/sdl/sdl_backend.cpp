#include "backend/sdl/sdl_backend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>
#include <vector>

#include "backend/sdl/keymap.h"
#include "backend/sdl/signals.h"
#include "backend/x11/x11_compose_cache.h"
#include "backend/x11/x11_capture.h"
#include "backend/sdl/x11_active_window.h"
#include "backend/x11/x11_dpi.h"
#include "backend/x11/base/x11_display_open.h"
#include "backend/x11/base/x11_idle.h"
#include "kernel/cp1252.h"
#include "kernel/product.h"

namespace plat {
namespace {

// Past this many changed rectangles one upload of their bounds is cheaper.
constexpr std::size_t kMaxSeparateRects = 64;
// SDL hands a change of focus on only after it has settled for a while (200 ms); it needs
// one more look then, although nothing more may come from the server.
constexpr std::uint64_t kFocusSettleMs = 250;
// Without a connection to watch, the wait looks for a termination signal this often.
constexpr int kSignalLookMs = 100;

void set_hints() {
    // The program catches the termination signals itself: SDL's handlers would not wake a
    // wait on the X connection.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Quitting is the program's business, not the last window's.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A minimised saver would show the desktop it hides.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The monitor may still power off while the saver runs.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Changed rectangles go straight to the X server (shared memory) instead of through a
    // full-window texture that is drawn again on every update.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A click on an inactive window both activates it and reaches it, as on the classic desktop.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
}

bool is_set(const char* variable) {
    const char* value = SDL_getenv(variable);
    return value && *value;
}

// X11 first: only there can the desktop be captured and the input grabbed.
void init_video(std::string& error) {
    catch_termination_signals();
    set_hints();
    if (is_set("DISPLAY")) use_compose_cache();
    if (SDL_getenv("SDL_VIDEODRIVER")) {
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            error = std::string("SDL_VIDEODRIVER=") + SDL_getenv("SDL_VIDEODRIVER") + ": " + SDL_GetError();
        return;
    }
    for (const auto& [driver, variable] : {std::pair{"x11", "DISPLAY"}, std::pair{"wayland", "WAYLAND_DISPLAY"}}) {
        // Unset, the client libraries would try a default display and print their own complaints.
        if (!is_set(variable)) continue;
        std::string why;
        // SDL tells no more than "x11 not available": the display's own diagnosis says why.
        if (driver == std::string_view("x11")) {
            const auto probe = open_x11_display(SDL_getenv(variable));
            if (probe)
                XCloseDisplay(*probe);
            else
                why = probe.error().reason;
        }
        if (why.empty()) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
            if (SDL_Init(SDL_INIT_VIDEO) == 0) {
                error.clear();
                return;
            }
            why = std::string(variable) + "=" + SDL_getenv(variable) + ": " + SDL_GetError();
        }
        error += (error.empty() ? "" : "; ") + why;
    }
    if (error.empty()) error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
}

Rect to_rect(const SDL_Rect& r) { return {r.x, r.y, r.x + r.w, r.y + r.h}; }

// The desktop that the screen covers: every monitor on X11 (the root window, which SDL may
// see as one monitor of several), the first one elsewhere (a window there cannot place
// itself across monitors); a trial window's place otherwise.
std::optional<Rect> screen_area(const SdlOptions& options, void* x_display) {
    const int displays = SDL_GetNumVideoDisplays();
    const bool x11 = x_display != nullptr;
    Rect area = x11 ? root_window_area(x_display) : Rect{};
    for (int i = 0; i < displays && (x11 || i == 0); ++i) {
        SDL_Rect b;
        if (SDL_GetDisplayBounds(i, &b) == 0) area = bounding(area, to_rect(b));
    }
    if (area.empty()) return std::nullopt;
    if (!options.trial_size) return area;
    const auto [w, h] = *options.trial_size;
    SDL_Rect first;
    if (SDL_GetDisplayBounds(0, &first) != 0) first = {area.left, area.top, area.width(), area.height()};
    const int left = first.x + std::max(0, (first.w - w) / 2);
    const int top = first.y + std::max(0, (first.h - h) / 2);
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

Button button_of(Uint8 sdl_button) {
    switch (sdl_button) {
    case SDL_BUTTON_LEFT: return Button::Left;
    case SDL_BUTTON_MIDDLE: return Button::Middle;
    case SDL_BUTTON_RIGHT: return Button::Right;
    default: return Button::Side;  // the side buttons and any further ones
    }
}

// One notch of the wheel; SDL reports the wheel's buttons as its turns.
Button wheel_button(const SDL_MouseWheelEvent& wheel) {
    const int sign = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    if (wheel.y * sign > 0) return Button::WheelUp;
    if (wheel.y * sign < 0) return Button::WheelDown;
    return wheel.x * sign < 0 ? Button::WheelLeft : Button::WheelRight;
}

}  // namespace

SdlBackend::Session::Session(std::string& error) { init_video(error); }

SdlBackend::Session::~Session() { SDL_Quit(); }

Result<std::unique_ptr<SdlBackend>> SdlBackend::open(const SdlOptions& options) {
    std::string error;
    std::unique_ptr<SdlBackend> backend(new SdlBackend(options, error));
    if (!error.empty()) return Error{error};
    return backend;
}

SdlBackend::SdlBackend(const SdlOptions& options, std::string& error) : session_(error), options_(options) {
    if (!error.empty()) return;
    x11_ = SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0;
    if (x11_) {
        x_ = X11Connection::of_sdl();
        if (!x_) {
            error = std::string("SDL gives no X11 connection: ") + SDL_GetError();
            return;
        }
        // The saver's window watches what the X server reports about it.
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    const std::optional<Rect> area = screen_area(options, x_display());
    if (!area) {
        error = std::string("the display has no monitor: ") + SDL_GetError();
        return;
    }
    area_ = *area;
    dpi_ = options.dpi.value_or(x11_ ? x11_desktop_dpi(x_display()) : kDefaultDpi);
    if (x_) shared_ = SharedScreen::create(x_->display(), area_.width(), area_.height());
    start_ticks_ = SDL_GetTicks64();
}

SdlBackend::~SdlBackend() = default;

void SdlBackend::capture_desktop(Surface& screen) {
    if (!x11_) return;  // nothing to read the desktop from: the screen starts black
    end_server_blanking(x_display());
    if (shows_shared(screen) && shared_->capture(area_)) return;
    if (!capture_root_window(x_display(), area_, screen))
        plat::tell("could not read the desktop's picture; the screen starts black");
}

std::uint64_t SdlBackend::now_ms() { return SDL_GetTicks64() - start_ticks_; }

std::int64_t SdlBackend::calendar_seconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

bool SdlBackend::events_waiting() {
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
    if (!x_) return false;
    if (XEventsQueued(static_cast<Display*>(x_->display()), QueuedAlready) > 0) return true;
    pollfd connection{x_->fd(), POLLIN, 0};
    return ::poll(&connection, 1, 0) > 0;
}

void SdlBackend::take_events() {
    if (termination_requested()) pending_.push_back({.kind = InputKind::Quit, .exit_code = 0});
    // Asking X for events reads the connection even when nothing is there: only when
    // something is (or SDL's focus needs its look) does SDL get to read it.
    const bool focus_due = focus_settles_at_ && now_ms() >= *focus_settles_at_;
    if (!x_ || focus_due || events_waiting()) {
        if (focus_due) focus_settles_at_.reset();
        SDL_PumpEvents();
    }
    SDL_Event e;
    while (pending_.empty() && SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(e);
}

std::optional<InputEvent> SdlBackend::poll() {
    if (pending_.empty()) take_events();
    if (pending_.empty()) return std::nullopt;
    const InputEvent next = pending_.front();
    pending_.pop_front();
    return next;
}

void SdlBackend::wait(std::optional<std::uint64_t> deadline_ms) {
    // Events that are not input (exposure, focus inside the program) are handled here and
    // the sleep goes on.
    for (take_events(); pending_.empty(); take_events()) {
        std::optional<std::uint64_t> until = deadline_ms;
        if (focus_settles_at_) until = std::min(until.value_or(UINT64_MAX), *focus_settles_at_);
        const std::uint64_t now = now_ms();
        if (deadline_ms && now >= *deadline_ms) return;
        const int timeout = until ? static_cast<int>(std::min<std::uint64_t>(*until > now ? *until - now : 0, INT_MAX)) : -1;
        if (!x_) {
            // SDL's own wait, which a signal does not end: it is looked for between waits.
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, timeout < 0 ? kSignalLookMs : std::min(timeout, kSignalLookMs))) handle(e);
            continue;
        }
        pollfd watched[2] = {{x_->fd(), POLLIN, 0}, {termination_fd(), POLLIN, 0}};
        ::poll(watched, termination_fd() >= 0 ? 2 : 1, timeout);
    }
}

bool SdlBackend::quit_pending() {
    if (termination_requested()) pending_.push_back({.kind = InputKind::Quit, .exit_code = 0});
    return std::any_of(pending_.begin(), pending_.end(), [](const InputEvent& e) { return e.kind == InputKind::Quit; });
}

bool SdlBackend::shows_shared(const Surface& screen) const {
    return shared_ && screen.pixels().data() == shared_->pixels().data();
}

void SdlBackend::present(const Surface& screen, std::span<const Rect> changed) {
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
}

void SdlBackend::pointer(int& x, int& y) const {
    int gx = 0, gy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    int left = area_.left, top = area_.top;
    // A trial window stands where the window manager put it.
    if (screen_window_) SDL_GetWindowPosition(screen_window_->sdl(), &left, &top);
    x = std::clamp(gx - left, 0, area_.width() - 1);
    y = std::clamp(gy - top, 0, area_.height() - 1);
}

void SdlBackend::set_pointer(int x, int y) {
    warps_.warped(x, y, now_ms());
    if (screen_window_) {
        SDL_WarpMouseInWindow(screen_window_->sdl(), x, y);
        return;
    }
    for (auto& [handle, window] : top_levels_) {
        const Rect& shows = window->shows();
        if (shows.contains(x, y)) {
            SDL_WarpMouseInWindow(window->sdl(), x - shows.left, y - shows.top);
            return;
        }
    }
    SDL_WarpMouseGlobal(x + area_.left, y + area_.top);
}

void SdlBackend::show_pointer(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

std::unique_ptr<RealWindow> SdlBackend::open_window(WindowRole role, const WindowPlace& place, bool topmost,
                                                    unsigned long transient_for) {
    std::unique_ptr<RealWindow> window =
        RealWindow::open(role, place, topmost, options_.icon, x11_, shared_.get(), transient_for);
    if (!window) {
        plat::tell("cannot open a window on the display: %s", SDL_GetError());
        pending_.push_back({.kind = InputKind::Quit, .exit_code = 1});
        return nullptr;
    }
    // A window opened after the first picture shows its part at once.
    if (screen_) {
        const Rect all = place.shows;
        window->show(*screen_, {&all, 1});
    }
    return window;
}

void SdlBackend::top_level_shown(int handle, const Rect& rect, bool topmost) {
    // Everything the program shows lies on the screen that the screen's window shows.
    if (screen_window_) {
        in_screen_window_.insert(handle);
        return;
    }
    const Rect screen{0, 0, area_.width(), area_.height()};
    const bool covers_screen = topmost && intersect(rect, screen) == screen;
    if (options_.trial_size || covers_screen) {
        screen_window_ = open_window(options_.trial_size ? WindowRole::Trial : WindowRole::Saver, {area_, screen}, true);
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
    const auto name = names_.find(handle);
    const unsigned long desktop_owner = name != names_.end() ? static_cast<unsigned long>(name->second.desktop_owner) : 0;
    auto window = open_window(WindowRole::TopLevel, place, topmost, desktop_owner);
    if (!window) return;
    // The desktop lists it under its title and keeps it above the window it belongs to.
    if (name != names_.end()) {
        SDL_SetWindowTitle(window->sdl(), name->second.title.c_str());
        if (const auto owner = top_levels_.find(name->second.owner); owner != top_levels_.end())
            SDL_SetWindowModalFor(window->sdl(), owner->second->sdl());
    }
    top_levels_.emplace(handle, std::move(window));
}

void SdlBackend::top_level_named(int handle, std::string_view title, int owner) {
    names_[handle] = {cp1252_to_utf8(title), owner, 0};
}

std::optional<DesktopWindow> SdlBackend::desktop_active_window() {
    // The program's own windows are all its own screen's while the saver or the trial runs.
    if (!x11_ || options_.trial_size) return std::nullopt;
    return x11_active_window(x_display(), area_);
}

void SdlBackend::top_level_owned_by_desktop(int handle, std::uint64_t desktop_window) {
    names_[handle].desktop_owner = desktop_window;
}

void SdlBackend::top_level_hidden(int handle) {
    if (in_screen_window_.erase(handle)) {
        if (in_screen_window_.empty()) screen_window_.reset();
        return;
    }
    top_levels_.erase(handle);
    names_.erase(handle);
}

void SdlBackend::give_up_hold() {
    // A saver that cannot keep the input is no guard: it ends rather than stay up without.
    if (hold_lost_) return;
    hold_lost_ = true;
    pending_.push_back({.kind = InputKind::Quit, .exit_code = 1});
}

RealWindow* SdlBackend::find_window(std::uint32_t id) {
    if (screen_window_ && screen_window_->id() == id) return screen_window_.get();
    for (auto& [handle, window] : top_levels_)
        if (window->id() == id) return window.get();
    return nullptr;
}

void SdlBackend::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        pending_.push_back({.kind = InputKind::Quit, .exit_code = 0});
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        handle_key(e.key);
        break;
    case SDL_TEXTINPUT:
        handle_text(e.text.text);
        break;
    case SDL_MOUSEMOTION:
        handle_pointer(e.motion.windowID, e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        handle_pointer(e.button.windowID, e.button.x, e.button.y);
        pending_.push_back({.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputKind::ButtonDown : InputKind::ButtonUp,
                            .button = button_of(e.button.button)});
        break;
    case SDL_MOUSEWHEEL: {
        const Button notch = wheel_button(e.wheel);
        pending_.push_back({.kind = InputKind::ButtonDown, .button = notch});
        pending_.push_back({.kind = InputKind::ButtonUp, .button = notch});
        break;
    }
    case SDL_SYSWMEVENT:
        handle_x_event(*e.syswm.msg);
        break;
    case SDL_WINDOWEVENT:
        handle_window(e.window);
        break;
    default:
        break;
    }
}

void SdlBackend::handle_x_event(const SDL_SysWMmsg& msg) {
    if (msg.subsystem != SDL_SYSWM_X11) return;
    const int type = msg.msg.x11.event.type;
    if (type == FocusIn || type == FocusOut) focus_settles_at_ = now_ms() + kFocusSettleMs;
    if (screen_window_ && !screen_window_->keep_hold(msg)) give_up_hold();
}

void SdlBackend::handle_key(const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    const Uint16 mod = key.keysym.mod;
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    // Right Alt that types text is AltGr, which types characters rather than commands.
    SDL_Event next;
    const bool typing = SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) > 0;
    const bool alt_held = (mod & KMOD_LALT) || ((mod & KMOD_RALT) && !typing) || sym == SDLK_LALT || sym == SDLK_RALT;
    // Ctrl with Alt is AltGr on the classic desktop: plain key messages.
    const bool alt = alt_held && !ctrl;
    const unsigned vk = virtual_key(sym, key.keysym.scancode, (mod & KMOD_NUM) != 0);
    if (key.type == SDL_KEYUP) {
        pending_.push_back({.kind = InputKind::KeyUp, .vk = vk, .alt = alt});
        return;
    }
    key_alt_ = alt;
    pending_.push_back({.kind = InputKind::KeyDown, .vk = vk, .alt = alt, .repeat = key.repeat != 0});
    if (const auto ch = control_character(sym, ctrl, alt_held))
        pending_.push_back({.kind = InputKind::Char, .ch = *ch, .alt = false});
}

void SdlBackend::handle_text(const char* utf8) {
    // With Ctrl the key's control character was the text.
    if (SDL_GetModState() & KMOD_CTRL) return;
    for (const char c : utf8_to_cp1252(utf8))
        pending_.push_back({.kind = InputKind::Char, .ch = static_cast<unsigned char>(c), .alt = key_alt_});
}

void SdlBackend::handle_pointer(std::uint32_t window_id, int x, int y) {
    // A top-level window may have moved since the event was made, which its coordinates
    // cannot tell: for those the pointer is read where it is now on the desktop.
    if (screen_window_ && screen_window_->id() == window_id) {
        x += screen_window_->shows().left;
        y += screen_window_->shows().top;
    } else {
        SDL_GetGlobalMouseState(&x, &y);
        x -= area_.left;
        y -= area_.top;
    }
    const std::pair<int, int> at{x, y};
    const bool echo = warps_.is_echo(x, y, now_ms());
    const bool moved = reported_pointer_ != at;
    reported_pointer_ = at;
    if (echo || !moved) return;
    pending_.push_back({.kind = InputKind::PointerMove, .x = x, .y = y});
}

void SdlBackend::handle_window(const SDL_WindowEvent& e) {
    switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST: {
        // Focus passing between the program's own windows is no loss: SDL has already
        // followed it when the first of the two events comes out.
        const bool focused = SDL_GetKeyboardFocus() != nullptr;
        if (focused == focused_) break;
        focused_ = focused;
        pending_.push_back({.kind = focused ? InputKind::FocusGained : InputKind::FocusLost});
        break;
    }
    case SDL_WINDOWEVENT_EXPOSED:
        if (RealWindow* window = find_window(e.windowID)) window->refresh();
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        if (RealWindow* window = find_window(e.windowID); window && screen_) {
            const Rect all = window->shows();
            window->show(*screen_, {&all, 1});
        }
        break;
    case SDL_WINDOWEVENT_CLOSE:
        // Closing the trial window ends the trial; a top-level window's close button is its
        // Close command.
        if (screen_window_ && e.windowID == screen_window_->id() && options_.trial_size)
            pending_.push_back({.kind = InputKind::Quit, .exit_code = 0});
        for (const auto& [handle, window] : top_levels_)
            if (window->id() == e.windowID) pending_.push_back({.kind = InputKind::Close, .window = handle});
        break;
    default:
        break;
    }
}

}  // namespace plat
