// Activation and keyboard focus. A window may refuse to lose activation by answering 0 to
// WM_NCACTIVATE with wParam 0.
#include "user/window_manager.h"

namespace plat {

void activate(HWND handle) {
    Platform& p = state();
    Window* w = find_window(handle);
    if (!w || w->child() || p.active == handle) return;
    if (const HWND old = p.active; find_window(old)) {
        if (SendMessage(old, WM_NCACTIVATE, FALSE, 0) == 0) return;
        SendMessage(old, WM_ACTIVATE, WA_INACTIVE, static_cast<LPARAM>(handle));
    }
    if (!find_window(handle)) return;
    p.active = handle;
    SendMessage(handle, WM_NCACTIVATE, TRUE, 0);
    SendMessage(handle, WM_ACTIVATE, WA_ACTIVE, 0);
    if (p.active == handle && top_level_of(p.focus) != handle) SetFocus(handle);
}

void set_app_active(bool active) {
    Platform& p = state();
    if (p.app_active == active) return;
    p.app_active = active;
    const HWND a = p.active;
    if (!find_window(a)) return;
    if (!active) {
        // Another program took over: the desktop does not ask whether it may.
        SendMessage(a, WM_NCACTIVATE, FALSE, 0);
        SendMessage(a, WM_ACTIVATE, WA_INACTIVE, 0);
        SendMessage(a, WM_ACTIVATEAPP, FALSE, 0);
    } else {
        SendMessage(a, WM_ACTIVATEAPP, TRUE, 0);
        SendMessage(a, WM_NCACTIVATE, TRUE, 0);
        SendMessage(a, WM_ACTIVATE, WA_ACTIVE, 0);
    }
}

}  // namespace plat

HWND GetActiveWindow() { return plat::state().active; }

HWND GetFocus() { return plat::state().focus; }

HWND SetFocus(HWND handle) {
    plat::Platform& p = plat::state();
    const HWND old = p.focus;
    if (handle && !plat::find_window(handle)) return 0;
    if (old == handle) return old;
    if (handle) {
        const HWND top = plat::top_level_of(handle);
        if (top != p.active) plat::activate(top);
    }
    p.focus = handle;
    if (plat::find_window(old)) SendMessage(old, WM_KILLFOCUS, handle, 0);
    if (handle && plat::find_window(handle) && p.focus == handle) SendMessage(handle, WM_SETFOCUS, old, 0);
    return old;
}
