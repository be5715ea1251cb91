// Visible regions, invalidation and the paint cycle.
#include "user/window_manager.h"

namespace plat {

Region visible_client_region(HWND handle) {
    Platform& p = state();
    const Window* w = find_window(handle);
    if (!w) return {};
    Region r(intersect(w->client, p.screen.bounds()));
    HWND h = handle;
    while (const Window* cur = find_window(h)) {
        if (!cur->visible()) return {};
        const bool is_child = cur->child() && cur->parent;
        const std::vector<HWND>* siblings = &p.top_level;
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
    if (w->style & WS_CLIPCHILDREN)
        for (HWND c : w->children)
            if (const Window* child = find_window(c); child && child->visible()) r.subtract(child->rect);
    return r;
}

HWND window_at(int x, int y) {
    Platform& p = state();
    const std::vector<HWND>* list = &p.top_level;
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
        list = &find_window(hit)->children;
    }
}

void invalidate(HWND handle, const Rect& area, bool erase) {
    Window* w = find_window(handle);
    if (!w) return;
    const Rect a = intersect(area, w->client);
    if (!a.empty()) {
        w->update.unite(a);
        w->erase_pending = w->erase_pending || erase;
    }
    for (HWND c : w->children) invalidate(c, area, erase);
}

HDC begin_paint(HWND handle) {
    Window* w = find_window(handle);
    if (!w) return 0;
    const Region update = w->update;
    const bool erase = w->erase_pending;
    w->update = {};
    w->erase_pending = false;
    const HDC dc = make_dc(handle, &update);
    if (erase && dc) SendMessage(handle, WM_ERASEBKGND, dc, 0);
    return dc;
}

void end_paint(HWND, HDC dc) { free_dc(dc); }

}  // namespace plat
