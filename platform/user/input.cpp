// Input routing: keys to the focus window, the pointer to the capture or the window under
// it, with WM_SETCURSOR before each mouse message and double clicks for classes that ask.
#include <cstdlib>

#include "user/input.h"
#include "user/screen_size.h"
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
    // The desktop's mouse has three buttons; a notch of the wheel or a side button is
    // pressed and let go as its middle one.
    case Button::WheelUp:
    case Button::WheelDown:
    case Button::WheelLeft:
    case Button::WheelRight:
    case Button::Side: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    }
    return 0;
}

// Keyboard input goes to the focus window, else to the active window.
HWND key_target() {
    if (find_window(plat::wm_state().focus)) return plat::wm_state().focus;
    if (find_window(plat::wm_state().active)) return plat::wm_state().active;
    return 0;
}

bool frame_message(const InputEvent& e, HWND target, int hit, MSG& msg, std::uint64_t now) {
    UINT message = WM_NCMOUSEMOVE;
    if (e.kind != InputKind::PointerMove) {
        if (e.button != Button::Left) return false;
        message = e.kind == InputKind::ButtonDown ? WM_NCLBUTTONDOWN : WM_NCLBUTTONUP;
    }
    if (message == WM_NCLBUTTONDOWN) {
        const HWND top = top_level_of(target);
        if (top != plat::wm_state().active) activate(top);
        if (!find_window(target)) return false;
    }
    const POINT at{static_cast<std::int16_t>(plat::queue_state().pointer_x), static_cast<std::int16_t>(plat::queue_state().pointer_y)};
    msg = {target, message, static_cast<WPARAM>(hit),
           static_cast<LPARAM>(MAKELONG(static_cast<WORD>(at.x), static_cast<WORD>(at.y))), static_cast<DWORD>(now), at};
    return true;
}

bool mouse_message(const InputEvent& e, MSG& msg, std::uint64_t now) {
    const HWND target = find_window(plat::wm_state().capture) ? plat::wm_state().capture : window_at(plat::queue_state().pointer_x, plat::queue_state().pointer_y);
    Window* w = find_window(target);
    if (!w) return false;
    UINT message = WM_MOUSEMOVE;
    if (e.kind != InputKind::PointerMove) message = button_message(e.button, e.kind == InputKind::ButtonDown);

    // A disabled window sees no mouse input; a click on a modal dialog's disabled owner
    // brings the dialog forward.
    const HWND top = top_level_of(target);
    const Window* top_window = find_window(top);
    if (!w->enabled() || !top_window || !top_window->enabled()) {
        if (e.kind == InputKind::ButtonDown && top_window && !top_window->enabled())
            if (const HWND popup = enabled_popup_of(top)) {
                bring_to_front(popup);
                activate(popup);
            }
        return false;
    }

    // A notch of the wheel turns a list or a scroll bar under the pointer; a window that does
    // not take it (answers 0) gets the notch as its middle button.
    if (e.kind == InputKind::ButtonDown && (e.button == Button::WheelUp || e.button == Button::WheelDown)) {
        const auto delta = static_cast<WORD>(e.button == Button::WheelUp ? WHEEL_DELTA : -WHEEL_DELTA);
        const LPARAM at = static_cast<LPARAM>(
            MAKELONG(static_cast<WORD>(plat::queue_state().pointer_x), static_cast<WORD>(plat::queue_state().pointer_y)));
        if (SendMessage(target, WM_MOUSEWHEEL, MAKELONG(0, delta), at) != 0) return false;
        if (!(w = find_window(target))) return false;
    }

    // Over a frame, caption or system-menu box the window hears of it as non-client input.
    const int hit = hit_test(target, plat::queue_state().pointer_x, plat::queue_state().pointer_y);
    if (hit != HTCLIENT && target != plat::wm_state().capture) return frame_message(e, target, hit, msg, now);

    SendMessage(target, WM_SETCURSOR, target, static_cast<LPARAM>(MAKELONG(HTCLIENT, static_cast<WORD>(message))));
    // The cursor's owner may have made or destroyed windows meanwhile.
    w = find_window(target);
    if (!w) return false;

    if (e.kind == InputKind::ButtonDown) {
        const LastClick& last = plat::queue_state().last_click;
        const bool dbl = (w->class_style & CS_DBLCLKS) && last.window == target && last.message == message &&
                         now - last.time <= kDoubleClickMs && std::abs(last.x - plat::queue_state().pointer_x) <= kDoubleClickDistance &&
                         std::abs(last.y - plat::queue_state().pointer_y) <= kDoubleClickDistance;
        if (dbl) {
            plat::queue_state().last_click = {};
            message += 2;  // the button's double-click message
        } else {
            plat::queue_state().last_click = {target, message, now, plat::queue_state().pointer_x, plat::queue_state().pointer_y};
        }
        if (top != plat::wm_state().active) activate(top);
        w = find_window(target);
        if (!w) return false;
    }
    msg = {target, message, 0, client_point(*w, plat::queue_state().pointer_x, plat::queue_state().pointer_y), static_cast<DWORD>(now),
           {static_cast<std::int16_t>(plat::queue_state().pointer_x), static_cast<std::int16_t>(plat::queue_state().pointer_y)}};
    return true;
}

bool key_message(const InputEvent& e, MSG& msg, std::uint64_t now) {
    // A typed character goes where its key went, as if translated from that key's message,
    // even when the key's handling has moved the focus meanwhile (a dialog it opened).
    HWND target = key_target();
    if (e.kind == InputKind::KeyDown) plat::queue_state().char_target = target;
    else if (e.kind == InputKind::Char && find_window(plat::queue_state().char_target)) target = plat::queue_state().char_target;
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
           {static_cast<std::int16_t>(plat::queue_state().pointer_x), static_cast<std::int16_t>(plat::queue_state().pointer_y)}};
    return true;
}

// The keys and buttons held, as the queue takes their presses and releases.
void track_keys(QueueState& q, const InputEvent& e) {
    switch (e.kind) {
    case InputKind::KeyDown:
    case InputKind::KeyUp: q.keys_down[e.vk & 0xFF] = e.kind == InputKind::KeyDown; break;
    case InputKind::ButtonDown:
    case InputKind::ButtonUp: {
        const WPARAM vk = e.button == Button::Left ? VK_LBUTTON : e.button == Button::Right ? VK_RBUTTON : VK_MBUTTON;
        q.keys_down[vk] = e.kind == InputKind::ButtonDown;
        break;
    }
    case InputKind::FocusLost: q.keys_down = {}; break;
    default: break;
    }
}

bool to_message(const InputEvent& e, MSG& msg) {
    const std::uint64_t now = plat::running_backend().now_ms();
    track_keys(plat::queue_state(), e);
    switch (e.kind) {
    case InputKind::PointerMove:
        plat::queue_state().pointer_x = e.x;
        plat::queue_state().pointer_y = e.y;
        return mouse_message(e, msg, now);
    case InputKind::ButtonDown:
    case InputKind::ButtonUp:
        return mouse_message(e, msg, now);
    case InputKind::KeyDown:
    case InputKind::KeyUp:
    case InputKind::Char:
        return key_message(e, msg, now);
    case InputKind::FocusLost:
        set_app_active(false);
        return false;
    case InputKind::FocusGained:
        set_app_active(true);
        return false;
    case InputKind::Quit:
        PostQuitMessage(e.exit_code);
        return false;
    case InputKind::ScreenResized:
        resize_screen(e.x, e.y);
        return false;
    case InputKind::Close: {
        const HWND window = static_cast<HWND>(e.window);
        const Window* w = find_window(window);
        // A disabled window waits for the dialog over it.
        if (!w || !w->enabled()) return false;
        msg = {window, WM_SYSCOMMAND, SC_CLOSE, 0, static_cast<DWORD>(plat::running_backend().now_ms()),
               {static_cast<std::int16_t>(plat::queue_state().pointer_x), static_cast<std::int16_t>(plat::queue_state().pointer_y)}};
        return true;
    }
    }
    return false;
}

bool synthetic_move_due() { return plat::queue_state().synthetic_move && plat::running_backend().pointer_placed(); }

}  // namespace

bool take_input_message(MSG& msg) {
    for (;;) {
        if (synthetic_move_due()) {
            plat::queue_state().synthetic_move = false;
            if (to_message({InputKind::PointerMove, 0, 0, false, false, plat::queue_state().pointer_x, plat::queue_state().pointer_y}, msg)) return true;
            continue;
        }
        if (plat::queue_state().input.empty()) {
            auto e = plat::running_backend().poll();
            if (!e) return false;
            plat::queue_state().input.push_back(*e);
        }
        const InputEvent e = plat::queue_state().input.front();
        plat::queue_state().input.pop_front();
        if (to_message(e, msg)) return true;
        // A quit request waits behind nothing.
        if (plat::queue_state().quit_code || !plat::queue_state().posted.empty()) return false;
    }
}

SHORT key_state(int vk) {
    return vk >= 0 && vk < 256 && plat::queue_state().keys_down[static_cast<std::size_t>(vk)] ? SHORT(-128) : SHORT(0);
}

bool input_waiting() {
    if (synthetic_move_due() || !plat::queue_state().input.empty()) return true;
    if (auto e = plat::running_backend().poll()) {
        plat::queue_state().input.push_back(*e);
        return true;
    }
    return false;
}

}  // namespace plat

SHORT GetKeyState(int virtualKey) { return plat::key_state(virtualKey); }
