/*
 * Gives the screen surface new dimensions, and the desktop surface too when there is one, copying
 * the overlapping top-left pixels row by row. Windows that exactly filled the old screen then go
 * through MoveWindow, so they are repainted and told of their size.
 */
#include "user/screen_size.h"

#include <algorithm>
#include <vector>

#include "gdi/gdi_state.h"
#include "user/wm_state.h"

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
    const Rect before = plat::gdi().screen.bounds();
    if (width < 1 || height < 1 || (before.width() == width && before.height() == height)) return;
    plat::gdi().screen = resized(plat::gdi().screen, width, height);
    if (plat::gdi().desktop) plat::gdi().desktop = resized(*plat::gdi().desktop, width, height);
    plat::gdi().screen.mark_dirty(plat::gdi().screen.bounds());
    // Handles are gathered before any window moves, because MoveWindow sends messages whose
    // handlers may change top_level.
    std::vector<HWND> covering;
    for (const HWND h : plat::wm_state().top_level)
        if (const Window* w = plat::wm_state().windows.get(h); w && w->rect == before) covering.push_back(h);
    for (const HWND h : covering) MoveWindow(h, 0, 0, width, height, TRUE);
}

}  // namespace plat
