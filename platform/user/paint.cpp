// Visible regions, invalidation and the paint cycle.
#include "gdi/dc_access.h"
#include "user/window_manager.h"

namespace plat {

// Works out which screen pixels a window may paint, and carries repaint requests from invalidation
// to the window's procedure. invalidate gathers areas and flags on the window, send_paint turns
// them into WM_NCPAINT and WM_PAINT, and begin_paint takes the gathered region and makes a DC from
// it. Window rectangles and update regions are in screen coordinates; the public functions convert
// from and to client coordinates. Lists of windows run from front to back, which both the clipping
// here and window_at rely on.
Region visible_region(HWND handle, const Rect& part) {
    const Window* w = find_window(handle);
    if (!w) return {};
    Region r(intersect(part, plat::gdi().screen.bounds()));
    HWND h = handle;
    while (const Window* cur = find_window(h)) {
        if (!cur->visible()) return {};
        const bool is_child = cur->child() && cur->parent;
        const std::vector<HWND>* siblings = &plat::wm_state().top_level;
        if (is_child) {
            const Window* parent = find_window(cur->parent);
            if (!parent) return {};
            r.intersect_with(parent->client);
            siblings = &parent->children;
        }
        for (HWND s : *siblings) {
            if (s == h) break;
            const Window* above = find_window(s);
            if (above && above->visible()) r.subtract(above->rect);
        }
        if (!is_child) break;
        h = cur->parent;
    }
    return r;
}

Region visible_client_region(HWND handle) {
    const Window* w = find_window(handle);
    if (!w) return {};
    Region r = visible_region(handle, w->client);
    // Without this style, the parent's drawing may run over its children.
    if (w->style & WS_CLIPCHILDREN)
        for (HWND c : w->children)
            if (const Window* child = find_window(c); child && child->visible()) r.subtract(child->rect);
    return r;
}

HWND window_at(int x, int y) {
    const std::vector<HWND>* list = &plat::wm_state().top_level;
    HWND found = 0;
    for (;;) {
        HWND hit = 0;
        for (HWND h : *list) {
            const Window* w = find_window(h);
            if (w && w->visible() && w->rect.contains(x, y)) {
                hit = h;
                break;
            }
        }
        if (!hit) return found;
        found = hit;
        // Goes down into the window just hit, so the deepest one is the result. Children are tried
        // only at points inside their parent.
        list = &find_window(hit)->children;
    }
}

void invalidate(HWND handle, const Rect& area, bool erase) {
    Window* w = find_window(handle);
    if (!w) return;
    if (has_frame(w->style)) {
        const Rect on_window = intersect(area, w->rect);
        // True when part of the area touches the window outside its client. With a window spanning
        // 0 to 100 and a client 4 to 96, an area from 0 to 10 is cut to 4 to 10, which differs, so
        // the frame is due.
        if (!on_window.empty() && intersect(on_window, w->client) != on_window) w->frame_pending = true;
    }
    const Rect a = intersect(area, w->client);
    if (!a.empty()) {
        w->update.unite(a);
        w->erase_pending = w->erase_pending || erase;
    }
    // The area is in screen coordinates, so it goes down unchanged and each child cuts it to its
    // own client.
    for (HWND c : w->children) invalidate(c, area, erase);
}

HDC begin_paint(HWND handle, bool* erase_left) {
    Window* w = find_window(handle);
    if (!w) return 0;
    // Copied first, because the window's own region is emptied before the DC is made from this
    // one.
    const Region update = w->update;
    const bool erase = w->erase_pending;
    w->update = {};
    w->erase_pending = false;
    const HDC dc = make_dc(handle, &update);
    const bool erased = erase && dc && SendMessage(handle, WM_ERASEBKGND, dc, 0) != 0;
    // Stays true when an erase was due but the procedure returned 0 or there was no DC.
    if (erase_left) *erase_left = erase && !erased;
    return dc;
}

void end_paint(HWND, HDC dc) { delete_dc(dc); }

void send_paint(HWND handle) {
    Window* w = find_window(handle);
    if (!w) return;
    if (w->frame_pending) {
        // Cleared before sending, so that a procedure that ignores WM_NCPAINT is not asked again
        // and again.
        w->frame_pending = false;
        SendMessage(handle, WM_NCPAINT, 0, 0);
        // The procedure may have destroyed the window, so the old pointer cannot be used after the
        // message.
        if (!(w = find_window(handle))) return;
    }
    if (w->update.empty()) return;
    const Region pending = w->update;
    SendMessage(handle, WM_PAINT, 0, 0);
    // A procedure that paints without BeginPaint still validates what it was asked to
    // paint, or it would be asked again forever and the timers would starve.
    if ((w = find_window(handle))) {
        // Only what was pending before the message is taken off; areas added outside it wait for
        // the next pass.
        for (const Rect& r : pending.rects()) w->update.subtract(r);
        if (w->update.empty()) w->erase_pending = false;
    }
}

}  // namespace plat

using plat::find_window;

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
    const plat::Window* w = find_window(window);
    if (!w || !paint) return 0;
    // Read before begin_paint, which empties the region.
    const plat::Rect box = w->update.bounds();
    const plat::Rect client = w->client;
    bool erase_left = false;
    const HDC dc = plat::begin_paint(window, &erase_left);
    paint->hdc = dc;
    paint->fErase = erase_left ? TRUE : FALSE;
    // With the client's left edge at 100, a box starting at 110 is reported as starting at 10.
    paint->rcPaint = box.empty() ? RECT{0, 0, 0, 0}
                                 : RECT{static_cast<std::int16_t>(box.left - client.left),
                                        static_cast<std::int16_t>(box.top - client.top),
                                        static_cast<std::int16_t>(box.right - client.left),
                                        static_cast<std::int16_t>(box.bottom - client.top)};
    return dc;
}

void EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (paint) plat::end_paint(window, paint->hdc);
}

namespace {

plat::Rect screen_area(const plat::Window& w, const RECT* rect) {
    if (!rect) return w.client;
    return plat::Rect{rect->left, rect->top, rect->right, rect->bottom}.offset(w.client.left, w.client.top);
}

}  // namespace

void InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    if (const plat::Window* w = find_window(window)) plat::invalidate(window, screen_area(*w, rect), erase != 0);
}

void ValidateRect(HWND window, const RECT* rect) {
    plat::Window* w = find_window(window);
    if (!w) return;
    w->update.subtract(screen_area(*w, rect));
    // An erase request goes away with the last of its region.
    if (w->update.empty()) w->erase_pending = false;
}

void UpdateWindow(HWND window) {
    plat::send_paint(window);
    const plat::Window* w = find_window(window);
    if (!w) return;
    // A copy, since the procedures called below may create or destroy children and so change the
    // list.
    const std::vector<HWND> children = w->children;
    for (HWND c : children) UpdateWindow(c);
}
