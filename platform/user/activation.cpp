// Activation and keyboard focus. A window may refuse to lose activation by answering 0 to
// WM_NCACTIVATE with wParam 0.
#include "user/dialog/dialog_manager.h"
#include "user/window_manager.h"

namespace plat {

void activate(HWND handle, Activation how) {
    Window* w = find_window(handle);
    if (!w || w->child() || plat::wm_state().active == handle) return;
    if (const HWND old = plat::wm_state().active; find_window(old)) {
        if (SendMessage(old, WM_NCACTIVATE, FALSE, 0) == 0 && how == Activation::Asked) return;
        SendMessage(old, WM_ACTIVATE, WA_INACTIVE, static_cast<LPARAM>(handle));
    }
    if (!find_window(handle)) return;
    plat::wm_state().active = handle;
    SendMessage(handle, WM_NCACTIVATE, TRUE, 0);
    SendMessage(handle, WM_ACTIVATE, WA_ACTIVE, 0);
    if (plat::wm_state().active == handle && top_level_of(plat::wm_state().focus) != handle) SetFocus(handle);
}

HWND enabled_popup_of(HWND top) {
    HWND found = 0;
    plat::wm_state().windows.for_each([&](HWND h, Window& w) {
        if (w.owner == top && !w.child() && w.visible()) found = h;
    });
    if (!found) return 0;
    const Window* w = find_window(found);
    if (w->enabled()) return found;
    return enabled_popup_of(found);
}

namespace {

// WM_ACTIVATEAPP goes to every top-level window of the program, not only the active one.
void tell_top_levels(bool active) {
    const std::vector<HWND> tops = plat::wm_state().top_level;
    for (HWND h : tops)
        if (find_window(h)) SendMessage(h, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
}

}  // namespace

void set_app_active(bool active) {
    if (plat::wm_state().app_active == active) return;
    plat::wm_state().app_active = active;
    const HWND a = plat::wm_state().active;
    if (!active) {
        // Another program took over: the desktop does not ask whether it may.
        if (find_window(a)) {
            SendMessage(a, WM_NCACTIVATE, FALSE, 0);
            SendMessage(a, WM_ACTIVATE, WA_INACTIVE, 0);
        }
        tell_top_levels(false);
        return;
    }
    tell_top_levels(true);
    if (find_window(a)) {
        SendMessage(a, WM_NCACTIVATE, TRUE, 0);
        SendMessage(a, WM_ACTIVATE, WA_ACTIVE, 0);
    }
}

namespace {

// The desktop's active window of another program, as a window of the table that stands for
// it: an owner for a dialog, placed by its client area. Not linked among the program's own
// windows: nothing of it is drawn or hit here.
HWND desktop_active_window() {
    if (!plat::wm_state().desktop_asked) {
        plat::wm_state().desktop_asked = true;
        if (const auto d = plat::running_backend().desktop_active_window(); d && d->id != 0) {
            Window w;
            w.class_name = "#desktop";
            w.proc = DefWindowProc;
            w.style = WS_POPUP;
            w.rect = d->client;
            w.client = d->client;
            w.desktop_window = d->id;
            plat::wm_state().desktop_active = plat::wm_state().windows.insert(std::move(w));
        }
    }
    return find_window(plat::wm_state().desktop_active) ? plat::wm_state().desktop_active : 0;
}

}  // namespace

}  // namespace plat

// While none of the program's windows is active, the desktop's active window is another
// program's: the one that started this one, which a dialog may be owned by.
HWND GetActiveWindow() {
    return plat::wm_state().active ? plat::wm_state().active : plat::desktop_active_window();
}

HWND GetFocus() { return plat::wm_state().focus; }

HWND SetFocus(HWND handle) {
    const HWND old = plat::wm_state().focus;
    if (handle && !plat::find_window(handle)) return 0;
    if (old == handle) return old;
    if (handle) {
        const HWND top = plat::top_level_of(handle);
        if (top != plat::wm_state().active) plat::activate(top);
    }
    plat::wm_state().focus = handle;
    if (plat::find_window(old)) SendMessage(old, WM_KILLFOCUS, handle, 0);
    if (handle && plat::find_window(handle) && plat::wm_state().focus == handle) SendMessage(handle, WM_SETFOCUS, old, 0);
    // A dialog keeps track of its focus, and of which button shows as the default.
    if (const HWND dialog = plat::dialog::dialog_of(handle); dialog && plat::wm_state().focus == handle)
        plat::dialog::focus_moved(dialog, handle);
    return old;
}
