// Fills, rectangles, block transfers and stretches through drawing contexts.
#include "gdi/dc_access.h"
#include "gdi/raster.h"

namespace {

// Callers pass coordinates relative to the client area, while the raster code and the clip use
// screen pixels. With the client at (100, 50), the box 0, 0, 10, 10 becomes 100, 50, 110, 60.
plat::Rect screen_box(const plat::DeviceContext& d, int l, int t, int r, int b) {
    return plat::Rect{l, t, r, b}.offset(d.client.left, d.client.top);
}

}  // namespace

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    plat::DeviceContext* d = plat::find_dc(dc);
    const plat::GdiObject* o = plat::gdi().objects.get(brush);
    const plat::Brush* b = o ? std::get_if<plat::Brush>(&o->value) : nullptr;
    if (!d || !rect || !b) return 0;
    // A brush of another style paints nothing, yet the call still returns 1; 0 is kept for an
    // unknown context, a null rectangle or a handle that is no brush.
    if (b->style == BS_SOLID)
        plat::raster::fill(plat::gdi().screen, d->clip, screen_box(*d, rect->left, rect->top, rect->right, rect->bottom),
                           plat::to_pixel(b->color));
    return 1;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    plat::DeviceContext* d = plat::find_dc(dc);
    if (!d) return FALSE;
    // An empty or reversed box counts as drawn. Past this point the box is at least one pixel each
    // way, which the inset below relies on.
    if (right <= left || bottom <= top) return TRUE;
    plat::Surface& s = plat::gdi().screen;
    const plat::Pen& pen = plat::dc_pen(*d);
    const plat::Brush& brush = plat::dc_brush(*d);
    const plat::Rect box = screen_box(*d, left, top, right, bottom);
    // A border in the brush's own colour makes one box of that colour: one pass instead of five.
    if (pen.style != PS_NULL && brush.style == BS_SOLID && pen.color == brush.color) {
        plat::raster::fill(s, d->clip, box, plat::to_pixel(brush.color));
        return TRUE;
    }
    int inset = 0;
    if (pen.style != PS_NULL) {
        // Capped at half the box, rounded up, so a thick pen covers the box without passing its
        // far edge: in a box 5 pixels wide and 20 high, a pen of 8 is cut to 3.
        inset = std::min({pen.width, (box.width() + 1) / 2, (box.height() + 1) / 2});
        const std::uint32_t c = plat::to_pixel(pen.color);
        plat::raster::fill(s, d->clip, {box.left, box.top, box.right, box.top + inset}, c);
        plat::raster::fill(s, d->clip, {box.left, box.bottom - inset, box.right, box.bottom}, c);
        // The side strips run between the top and bottom ones, which already hold the corners.
        plat::raster::fill(s, d->clip, {box.left, box.top + inset, box.left + inset, box.bottom - inset}, c);
        plat::raster::fill(s, d->clip, {box.right - inset, box.top + inset, box.right, box.bottom - inset}, c);
    }
    // Without a pen the inset is still 0, so the brush fills the whole box.
    if (brush.style == BS_SOLID)
        plat::raster::fill(s, d->clip, {box.left + inset, box.top + inset, box.right - inset, box.bottom - inset},
                           plat::to_pixel(brush.color));
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop) {
    plat::DeviceContext* d = plat::find_dc(dest);
    plat::DeviceContext* src = plat::find_dc(source);
    if (!d || !src) return FALSE;
    plat::raster::Rop op;
    // Any other raster operation is refused before a pixel is touched.
    switch (rop) {
    case SRCCOPY: op = plat::raster::Rop::Copy; break;
    case SRCAND: op = plat::raster::Rop::And; break;
    case SRCINVERT: op = plat::raster::Rop::Xor; break;
    case MERGECOPY: op = plat::raster::Rop::MergeCopy; break;
    default: return FALSE;
    }
    const plat::Brush& brush = plat::dc_brush(*d);
    // The pattern is there for MERGECOPY, which combines the source with the destination's brush;
    // a brush that is not solid is passed as 0.
    const std::uint32_t pattern = brush.style == BS_SOLID ? plat::to_pixel(brush.color) : 0;
    // Source and destination are both areas of the one screen surface, so they may overlap. Each
    // is shifted by its own client corner, but the clip handed on is the destination's alone.
    plat::raster::blit(plat::gdi().screen, d->clip, x + d->client.left, y + d->client.top, width, height,
                       sx + src->client.left, sy + src->client.top, op, pattern);
    return TRUE;
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh, DWORD rop) {
    plat::DeviceContext* d = plat::find_dc(dest);
    plat::DeviceContext* src = plat::find_dc(source);
    // Narrower than BitBlt: just SRCCOPY is taken, so no brush is looked up.
    if (!d || !src || rop != SRCCOPY) return FALSE;
    plat::raster::stretch(plat::gdi().screen, d->clip, x + d->client.left, y + d->client.top, width, height,
                          sx + src->client.left, sy + src->client.top, sw, sh);
    return TRUE;
}
