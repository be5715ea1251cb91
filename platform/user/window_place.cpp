// Showing, hiding, enabling and placing windows.
#include "user/window_manager.h"

namespace {

// Moves a window's children (kept in screen pixels) with their parent's client area.
void offset_children(const plat::Window& w, int dx, int dy) {
    for (HWND c : w.children)
        if (plat::Window* child = plat::find_window(c)) {
            child->rect = child->rect.offset(dx, dy);
            child->client = child->client.offset(dx, dy);
            // The pending repaint area is in screen pixels of the old place, so it is dropped
            // rather than shifted; MoveWindow marks a visible window for repainting afterwards.
            child->update = {};
            offset_children(*child, dx, dy);
        }
}

}  // namespace

using plat::find_window;

BOOL ShowWindow(HWND window, int command) {
    const plat::Window* w = find_window(window);
    if (!w) return FALSE;
    const BOOL was_visible = w->visible() ? TRUE : FALSE;
    if (command == SW_HIDE) plat::hide_window(window);
    else plat::show_window(window, command != SW_SHOWNA);
    // Answers whether the window was visible before the call, not whether the call succeeded.
    return was_visible;
}

BOOL IsWindowVisible(HWND window) {
    const plat::Window* w = find_window(window);
    return w && w->visible() ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
    const plat::Window* w = find_window(window);
    return w && w->enabled() ? TRUE : FALSE;
}

// The result tells whether the window was disabled before. WM_ENABLE goes out only on a real
// change, after focus and capture have been released.
BOOL EnableWindow(HWND window, BOOL enable) {
    plat::Window* w = find_window(window);
    if (!w) return FALSE;
    const BOOL was_disabled = w->enabled() ? FALSE : TRUE;
    if ((enable != 0) == w->enabled()) return was_disabled;
    if (enable) w->style &= ~WS_DISABLED;
    else w->style |= WS_DISABLED;
    // A disabled window can hold neither the keyboard nor the mouse.
    if (!enable) {
        // Focus on a descendant counts too, since the keyboard must not stay inside a disabled
        // window.
        if (plat::wm_state().focus == window || plat::is_descendant(plat::wm_state().focus, window)) SetFocus(0);
        if (plat::wm_state().capture == window) plat::wm_state().capture = 0;
    }
    SendMessage(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return was_disabled;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
    plat::Window* w = find_window(window);
    if (!w) return FALSE;
    // Negative sizes count as 0, so the right and bottom edges never lie before the left and top.
    plat::Rect to{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    // A child's position is given relative to its parent's client area but kept in screen pixels:
    // x 10 in a client area starting at 100 becomes 110.
    if (w->child())
        if (const plat::Window* parent = find_window(w->parent)) to = to.offset(parent->client.left, parent->client.top);
    const plat::Rect from = w->rect;
    const plat::Rect old_client = w->client;
    w->rect = to;
    w->client = plat::client_rect_for(w->style, to);
    w->update = {};
    // Children follow the client area's origin, not the window's size: a client left going from 12
    // to 32 shifts them by 20, and a change of size alone by 0.
    offset_children(*w, w->client.left - old_client.left, w->client.top - old_client.top);
    if (w->visible()) {
        // Nothing keeps the old pixels, so the window repaints wherever it now is.
        plat::expose(from);
        plat::invalidate(window, to, true);
        plat::queue_state().synthetic_move = true;
        // A top-level window of the desktop's own moves there too.
        if (!w->child() && from != to)
            plat::running_backend().top_level_shown(static_cast<int>(window), to, (w->ex_style & WS_EX_TOPMOST) != 0);
    }
    // Both messages come after all the geometry is settled, so handlers see the new place. WM_MOVE
    // carries x and y as the caller gave them, relative to the parent for a child.
    if (from.left != to.left || from.top != to.top)
        SendMessage(window, WM_MOVE, 0, static_cast<LPARAM>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y))));
    if (from.width() != to.width() || from.height() != to.height()) {
        // The WM_MOVE handler may have destroyed or resized the window, so it is looked up again
        // and its current client size is sent.
        const plat::Window* moved = find_window(window);
        if (moved)
            SendMessage(window, WM_SIZE, 0,
                        static_cast<LPARAM>(MAKELONG(static_cast<WORD>(moved->client.width()),
                                                     static_cast<WORD>(moved->client.height()))));
    }
    return TRUE;
}

// A null rect is ignored, and an unknown window gives zeros instead of leaving the caller's old
// values in place.
void GetWindowRect(HWND window, RECT* rect) {
    if (!rect) return;
    const plat::Window* w = find_window(window);
    if (!w) {
        *rect = {0, 0, 0, 0};
        return;
    }
    *rect = {static_cast<std::int16_t>(w->rect.left), static_cast<std::int16_t>(w->rect.top),
             static_cast<std::int16_t>(w->rect.right), static_cast<std::int16_t>(w->rect.bottom)};
}
