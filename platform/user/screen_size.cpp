#include "user/screen_size.h"

#include <algorithm>
#include <vector>

#include "state.h"

namespace plat {
namespace {

Surface resized(const Surface& from, int width, int height) {
    Surface to(width, height);
    const int w = std::min(width, from.width());
    for (int y = 0; y < std::min(height, from.height()); ++y) std::copy(from.row(y), from.row(y) + w, to.row(y));
    return to;
}

}  // namespace

void resize_screen(int width, int height) {
    Platform& p = state();
    const Rect before = p.gdi.screen.bounds();
    if (width < 1 || height < 1 || (before.width() == width && before.height() == height)) return;
    p.gdi.screen = resized(p.gdi.screen, width, height);
    if (p.gdi.desktop) p.gdi.desktop = resized(*p.gdi.desktop, width, height);
    p.gdi.screen.mark_dirty(p.gdi.screen.bounds());
    std::vector<HWND> covering;
    for (const HWND h : p.wm.top_level)
        if (const Window* w = p.wm.windows.get(h); w && w->rect == before) covering.push_back(h);
    for (const HWND h : covering) MoveWindow(h, 0, 0, width, height, TRUE);
}

}  // namespace plat
