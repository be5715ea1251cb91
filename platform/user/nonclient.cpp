// The non-client area: what the platform paints around a window's client area, and where
// on it the pointer is.
#include "gdi/dc_access.h"
#include "user/window_manager.h"

namespace plat {

// Paints a window's frame on request and tells which part of a window lies under a screen point.
// Both describe the frame by a rectangle starting at (0, 0) and by the same style.
void paint_frame_of(HWND handle) {
    Window* w = find_window(handle);
    if (!w || !has_frame(w->style) || !w->visible()) return;
    w->frame_pending = false;
    const Font* font = system_font();
    if (!font) return;
    const look::Canvas canvas(gdi().screen, visible_region(handle, w->rect), w->rect.left, w->rect.top, gdi().dpi);
    look::paint_frame(canvas, {0, 0, w->rect.width(), w->rect.height()}, frame_style_of(w->style), w->text, *font,
                      {.active = w->frame_active, .system_menu_open = w->system_menu_open});
}

int hit_test(HWND handle, int x, int y) {
    const Window* w = find_window(handle);
    if (!w || !w->rect.contains(x, y)) return HTNOWHERE;
    // A window without a frame counts as client area over its whole rectangle.
    if (w->client.contains(x, y) || !has_frame(w->style)) return HTCLIENT;
    const look::FrameLayout layout =
        look::frame_layout({0, 0, w->rect.width(), w->rect.height()}, frame_style_of(w->style));
    // For a window at (100, 50), the screen point (103, 55) becomes (3, 5).
    const int lx = x - w->rect.left, ly = y - w->rect.top;
    // Tested before the caption, so it wins where they overlap.
    if (layout.system_menu.contains(lx, ly)) return HTSYSMENU;
    if (layout.caption.contains(lx, ly)) return HTCAPTION;
    return HTBORDER;
}

}  // namespace plat
