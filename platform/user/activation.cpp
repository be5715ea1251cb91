// Activation and keyboard focus. A window may refuse to lose activation by answering 0 to
// WM_NCACTIVATE with wParam 0.
#include "user/dialog/dialog_manager.h"
#include "user/window_manager.h"

namespace plat {

void activate(HWND handle, Activation how) {
    Platform& p = state();
    Window* w = find_window(handle);
    if (!w || w->child() || p.wm.active == handle) return;
    if (const HWND old = p.wm.active; find_window(old)) {
        if (SendMessage(old, WM_NCACTIVATE, FALSE, 0) == 0 && how == Activation::Asked) return;
        SendMessage(old, WM_ACTIVATE, WA_INACTIVE, static_cast<LPARAM>(handle));
    }
    if (!find_window(handle)) return;
    p.wm.active = handle;
    SendMessage(handle, WM_NCACTIVATE, TRUE, 0);
    SendMessage(handle, WM_ACTIVATE, WA_ACTIVE, 0);
    if (p.wm.active == handle && top_level_of(p.wm.focus) != handle) SetFocus(handle);
}

HWND enabled_popup_of(HWND top) {
    HWND found = 0;
    state().wm.windows.for_each([&](HWND h, Window& w) {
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
    const std::vector<HWND> tops = state().wm.top_level;
    for (HWND h : tops)
        if (find_window(h)) SendMessage(h, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
}

}  // namespace

void set_app_active(bool active) {
    Platform& p = state();
    if (p.wm.app_active == active) return;
    p.wm.app_active = active;
    const HWND a = p.wm.active;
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
HWND desktop_active_window(Platform& p) {
    if (!p.wm.desktop_asked) {
        p.wm.desktop_asked = true;
        if (const auto d = p.backend.desktop_active_window(); d && d->id != 0) {
            Window w;
            w.class_name = "#desktop";
            w.proc = DefWindowProc;
            w.style = WS_POPUP;
            w.rect = d->client;
            w.client = d->client;
            w.desktop_window = d->id;
            p.wm.desktop_active = p.wm.windows.insert(std::move(w));
        }
    }
    return find_window(p.wm.desktop_active) ? p.wm.desktop_active : 0;
}

}  // namespace

}  // namespace plat

// While none of the program's windows is active, the desktop's active window is another
// program's: the one that started this one, which a dialog may be owned by.
HWND GetActiveWindow() {
    plat::Platform& p = plat::state();
    return p.wm.active ? p.wm.active : plat::desktop_active_window(p);
}

HWND GetFocus() { return plat::state().wm.focus; }

HWND SetFocus(HWND handle) {
    plat::Platform& p = plat::state();
    const HWND old = p.wm.focus;
    if (handle && !plat::find_window(handle)) return 0;
    if (old == handle) return old;
    if (handle) {
        const HWND top = plat::top_level_of(handle);
        if (top != p.wm.active) plat::activate(top);
    }
    p.wm.focus = handle;
    if (plat::find_window(old)) SendMessage(old, WM_KILLFOCUS, handle, 0);
    if (handle && plat::find_window(handle) && p.wm.focus == handle) SendMessage(handle, WM_SETFOCUS, old, 0);
    // A dialog keeps track of its focus, and of which button shows as the default.
    if (const HWND dialog = plat::dialog::dialog_of(handle); dialog && p.wm.focus == handle)
        plat::dialog::focus_moved(dialog, handle);
    return old;
}
