// Drawing contexts and their settings.
#include "gdi/dc_access.h"

namespace plat {

HDC create_dc(HWND window, const Rect& client, Region clip) {
    GdiState& p = gdi();
    DeviceContext dc;
    dc.window = window;
    dc.client = client;
    dc.clip = std::move(clip);
    // The handles are copied as they stand now; a later change to the stock does not reach this
    // context.
    dc.pen = p.stock[BLACK_PEN];
    dc.brush = p.stock[WHITE_BRUSH];
    dc.font = p.stock[SYSTEM_FONT];
    return p.dcs.insert(std::move(dc));
}

void delete_dc(HDC dc) { gdi().dcs.erase(dc); }

}  // namespace plat

int GetDeviceCaps(HDC dc, int index) {
    // The context only has to exist: the figures are those of the whole screen, not of its client
    // area.
    if (!plat::find_dc(dc)) return 0;
    const plat::GdiState& p = plat::gdi();
    switch (index) {
    case HORZRES: return p.screen.width();
    case VERTRES: return p.screen.height();
    case LOGPIXELSX:
    case LOGPIXELSY: return p.dpi;
    default: return 0;
    }
}

int SetBkMode(HDC dc, int mode) {
    plat::DeviceContext* d = plat::find_dc(dc);
    // A refused call leaves the mode as it was, and its 0 stands apart from the old mode returned
    // on success.
    if (!d || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    const int old = d->bk_mode;
    d->bk_mode = mode;
    return old;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    plat::DeviceContext* d = plat::find_dc(dc);
    if (!d) return 0;
    const COLORREF old = d->text_color;
    // Only the low 24 bits are kept, so 0x02123456 is stored as 0x123456.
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
