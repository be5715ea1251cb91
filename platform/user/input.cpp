// Input routing: keys to the focus window, the pointer to the capture or the window under
// it, with WM_SETCURSOR before each mouse message and double clicks for classes that ask.
#include <cstdlib>

#include "user/input.h"
#include "user/window_manager.h"

namespace plat {
namespace {

constexpr std::uint64_t kDoubleClickMs = 500;
constexpr int kDoubleClickDistance = 4;

LPARAM client_point(const Window& w, int x, int y) {
    return static_cast<LPARAM>(MAKELONG(static_cast<WORD>(x - w.client.left), static_cast<WORD>(y - w.client.top)));
}

UINT button_message(Button b, bool down) {
    switch (b) {
    case Button::Left: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case Button::Right: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case Button::Middle: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    }
    return 0;
}

// Keyboard input goes to the focus window, else to the active window.
HWND key_target(Platform& p) {
    if (find_window(p.focus)) return p.focus;
    if (find_window(p.active)) return p.active;
    return 0;
}

bool mouse_message(Platform& p, const InputEvent& e, MSG& msg, std::uint64_t now) {
    const HWND target = find_window(p.capture) ? p.capture : window_at(p.pointer_x, p.pointer_y);
    Window* w = find_window(target);
    if (!w) return false;
    UINT message = WM_MOUSEMOVE;
    if (e.kind != InputKind::PointerMove) message = button_message(e.button, e.kind == InputKind::ButtonDown);

    // A disabled window sees no mouse input; a click on it only brings its enabled owner
    // forward, as a modal dialog's owner does.
    if (!w->enabled() || !find_window(top_level_of(target)) || !find_window(top_level_of(target))->enabled())
        return false;

    SendMessage(target, WM_SETCURSOR, target, static_cast<LPARAM>(MAKELONG(HTCLIENT, static_cast<WORD>(message))));
    if (!find_window(target)) return false;

    if (e.kind == InputKind::ButtonDown) {
        const LastClick& last = p.last_click;
        const bool dbl = (w->class_style & CS_DBLCLKS) && last.window == target && last.message == message &&
                         now - last.time <= kDoubleClickMs && std::abs(last.x - p.pointer_x) <= kDoubleClickDistance &&
                         std::abs(last.y - p.pointer_y) <= kDoubleClickDistance;
        if (dbl) {
            p.last_click = {};
            message += 2;  // the button's double-click message
        } else {
            p.last_click = {target, message, now, p.pointer_x, p.pointer_y};
        }
        const HWND top = top_level_of(target);
        if (top != p.active) activate(top);
    }
    msg = {target, message, 0, client_point(*w, p.pointer_x, p.pointer_y), static_cast<DWORD>(now),
           {static_cast<std::int16_t>(p.pointer_x), static_cast<std::int16_t>(p.pointer_y)}};
    return true;
}

bool key_message(Platform& p, const InputEvent& e, MSG& msg, std::uint64_t now) {
    const HWND target = key_target(p);
    if (!target) return false;
    UINT message = 0;
    WPARAM wparam = e.vk;
    LPARAM lparam = 1;
    switch (e.kind) {
    case InputKind::KeyDown:
        message = e.alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
        lparam |= e.repeat ? (1L << 30) : 0;
        break;
    case InputKind::KeyUp:
        message = e.alt ? WM_SYSKEYUP : WM_KEYUP;
        lparam |= (1L << 30) | (1L << 31);
        break;
    default:
        message = e.alt ? WM_SYSCHAR : WM_CHAR;
        wparam = e.ch;
        break;
    }
    if (e.alt) lparam |= 1L << 29;
    msg = {target, message, wparam, lparam, static_cast<DWORD>(now),
           {static_cast<std::int16_t>(p.pointer_x), static_cast<std::int16_t>(p.pointer_y)}};
    return true;
}

bool to_message(Platform& p, const InputEvent& e, MSG& msg) {
    const std::uint64_t now = p.backend.now_ms();
    switch (e.kind) {
    case InputKind::PointerMove:
        p.pointer_x = e.x;
        p.pointer_y = e.y;
        return mouse_message(p, e, msg, now);
    case InputKind::ButtonDown:
    case InputKind::ButtonUp:
        return mouse_message(p, e, msg, now);
    case InputKind::KeyDown:
    case InputKind::KeyUp:
    case InputKind::Char:
        return key_message(p, e, msg, now);
    case InputKind::FocusLost:
        set_app_active(false);
        return false;
    case InputKind::FocusGained:
        set_app_active(true);
        return false;
    case InputKind::Quit:
        PostQuitMessage(e.exit_code);
        return false;
    }
    return false;
}

}  // namespace

bool take_input_message(MSG& msg) {
    Platform& p = state();
    for (;;) {
        if (p.synthetic_move) {
            p.synthetic_move = false;
            if (to_message(p, {InputKind::PointerMove, 0, 0, false, false, p.pointer_x, p.pointer_y}, msg)) return true;
            continue;
        }
        if (p.input.empty()) {
            auto e = p.backend.poll();
            if (!e) return false;
            p.input.push_back(*e);
        }
        const InputEvent e = p.input.front();
        p.input.pop_front();
        if (to_message(p, e, msg)) return true;
        // A quit request waits behind nothing.
        if (p.quit_code || !p.posted.empty()) return false;
    }
}

bool input_waiting() {
    Platform& p = state();
    if (p.synthetic_move || !p.input.empty()) return true;
    if (auto e = p.backend.poll()) {
        p.input.push_back(*e);
        return true;
    }
    return false;
}

}  // namespace plat
