// Drawing contexts for windows' client areas, clipped to what of them shows.
#include "gdi/dc_access.h"
#include "user/window_manager.h"

namespace plat {

HDC make_dc(HWND handle, const Region* limit) {
    Platform& p = state();
    DeviceContext dc;
    if (handle) {
        const Window* w = find_window(handle);
        if (!w) return 0;
        dc.window = handle;
        dc.client = w->client;
        dc.clip = visible_client_region(handle);
    } else {
        dc.client = p.screen.bounds();
        dc.clip = Region(p.screen.bounds());
    }
    if (limit) {
        Region limited;
        for (const Rect& keep : limit->rects()) {
            Region part = dc.clip;
            part.intersect_with(keep);
            for (const Rect& r : part.rects()) limited.unite(r);
        }
        dc.clip = std::move(limited);
    }
    dc.pen = p.stock[BLACK_PEN];
    dc.brush = p.stock[WHITE_BRUSH];
    dc.font = p.stock[SYSTEM_FONT];
    return p.dcs.insert(std::move(dc));
}

void free_dc(HDC dc) { state().dcs.erase(dc); }

}  // namespace plat

HDC GetDC(HWND window) { return plat::make_dc(window, nullptr); }

int ReleaseDC(HWND, HDC dc) { return plat::state().dcs.erase(dc) ? 1 : 0; }

int SetBkMode(HDC dc, int mode) {
    plat::DeviceContext* d = plat::find_dc(dc);
    if (!d || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    const int old = d->bk_mode;
    d->bk_mode = mode;
    return old;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    plat::DeviceContext* d = plat::find_dc(dc);
    if (!d) return 0;
    const COLORREF old = d->text_color;
    d->text_color = color & 0xFFFFFF;
    return old;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    plat::DeviceContext* d = plat::find_dc(dc);
    if (!d) return 0;
    const COLORREF old = d->bk_color;
    d->bk_color = color & 0xFFFFFF;
    return old;
}
