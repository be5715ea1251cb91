// Pens, brushes and fonts, the stock objects, and selecting them into drawing contexts.
#include <cstring>

#include "gdi/dc_access.h"
#include "gdi/selected_font.h"

namespace plat {
namespace {

// Slots run from 0 to 16; GetStockObject checks its index against the vector this count sizes.
constexpr int kStockCount = 17;
constexpr int kSystemFontCell = 16;  // the system font's cell height at 96 dpi

HGDIOBJ add(GdiState& p, GdiObject o) { return p.objects.insert(std::move(o)); }

// The system font's cell, which is also the height of a font that asks for none: the same
// size on the glass whatever the screen's resolution.
int system_font_cell(const GdiState& p) { return (kSystemFontCell * p.dpi + 48) / 96; }

FontRequest request_for(const GdiState& p, const LOGFONT& lf) {
    FontRequest r;
    // A height of 0 is settled here, before plan_size sees it: at 120 dpi it becomes (16 * 120 +
    // 48) / 96 = 20, where plan_size's own default stays 16. Negative heights pass through and ask
    // for an em size, not a cell height.
    r.height = lf.lfHeight == 0 ? system_font_cell(p) : lf.lfHeight;
    r.width = lf.lfWidth;
    r.weight = lf.lfWeight;
    r.italic = lf.lfItalic != 0;
    r.underline = lf.lfUnderline != 0;
    r.strike_out = lf.lfStrikeOut != 0;
    r.face.assign(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    return r;
}

HFONT make_font(GdiState& p, const LOGFONT& lf, bool stock) {
    FontObject f;
    f.logfont = lf;
    // Forcing the last byte to zero keeps the stored name terminated even when the caller filled
    // the whole array.
    f.logfont.lfFaceName[LF_FACESIZE - 1] = '\0';
    if (p.fonts) f.font = p.fonts->open(request_for(p, f.logfont));
    // An ordinary font that cannot be opened fails; a stock font is kept without its Font, so its
    // slots still hold a handle and system_font() returns null.
    if (!f.font && !stock) return 0;
    return add(p, {std::move(f), stock});
}

}  // namespace

void create_stock_objects(GdiState& p) {
    p.stock.assign(kStockCount, 0);
    const COLORREF greys[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(64, 64, 64),
                              RGB(0, 0, 0)};
    // The loop index is both stock number and position in greys, so the colours must keep the
    // order of the brush constants, ending with black at BLACK_BRUSH.
    for (int i = 0; i <= BLACK_BRUSH; ++i) p.stock[i] = add(p, {Brush{BS_SOLID, greys[i]}, true});
    p.stock[NULL_BRUSH] = add(p, {Brush{BS_HOLLOW, 0}, true});
    p.stock[WHITE_PEN] = add(p, {Pen{PS_SOLID, 1, RGB(255, 255, 255)}, true});
    p.stock[BLACK_PEN] = add(p, {Pen{PS_SOLID, 1, 0}, true});
    p.stock[NULL_PEN] = add(p, {Pen{PS_NULL, 1, 0}, true});
    LOGFONT system{};
    system.lfHeight = system_font_cell(p);
    system.lfWeight = FW_BOLD;
    std::strcpy(system.lfFaceName, "System");
    const HFONT font = make_font(p, system, true);
    // Slots 10 to 16 share one handle; a slot that nothing here sets keeps the 0 from assign.
    for (int i = 10; i < kStockCount; ++i) p.stock[i] = font;
}

DeviceContext* find_dc(HDC dc) { return gdi().dcs.get(dc); }

const Pen& dc_pen(const DeviceContext& dc) {
    // Stands in when the handle finds no object or one that is not a pen; being static, it
    // outlives the returned reference.
    static constexpr Pen kBlack{};
    const GdiObject* o = gdi().objects.get(dc.pen);
    const Pen* pen = o ? std::get_if<Pen>(&o->value) : nullptr;
    return pen ? *pen : kBlack;
}

const Brush& dc_brush(const DeviceContext& dc) {
    static constexpr Brush kWhite{BS_SOLID, RGB(255, 255, 255)};
    const GdiObject* o = gdi().objects.get(dc.brush);
    const Brush* brush = o ? std::get_if<Brush>(&o->value) : nullptr;
    return brush ? *brush : kWhite;
}

const Font* dc_font(const DeviceContext& dc) { return font_of_object(dc.font); }

const Font* system_font() {
    // The stock vector is indexed unchecked, so create_stock_objects must have run first.
    const GdiObject* o = gdi().objects.get(gdi().stock[SYSTEM_FONT]);
    const FontObject* f = o ? std::get_if<FontObject>(&o->value) : nullptr;
    return f ? f->font.get() : nullptr;
}

}  // namespace plat

HGDIOBJ GetStockObject(int index) {
    const plat::GdiState& p = plat::gdi();
    return index >= 0 && index < static_cast<int>(p.stock.size()) ? p.stock[index] : 0;
}

HPEN CreatePen(int style, int width, COLORREF color) {
    // A width below 1 becomes 1, and the mask keeps just the three colour bytes.
    return plat::add(plat::gdi(), {plat::Pen{style, width < 1 ? 1 : width, color & 0xFFFFFF}, false});
}

HBRUSH CreateSolidBrush(COLORREF color) {
    return plat::add(plat::gdi(), {plat::Brush{BS_SOLID, color & 0xFFFFFF}, false});
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (!brush || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_HOLLOW)) return 0;
    return plat::add(plat::gdi(), {plat::Brush{brush->lbStyle, brush->lbColor & 0xFFFFFF}, false});
}

HFONT CreateFontIndirect(const LOGFONT* font) {
    if (plat::kernel().fails(plat::Failable::CreateFontIndirect) || !font) return 0;
    plat::GdiState& p = plat::gdi();
    return plat::make_font(p, *font, false);
}

BOOL DeleteObject(HGDIOBJ object) {
    plat::GdiState& p = plat::gdi();
    const plat::GdiObject* o = p.objects.get(object);
    if (!o) return FALSE;
    // A stock object stays in the table, yet the call reports success.
    if (!o->stock) p.objects.erase(object);
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    plat::DeviceContext* d = plat::find_dc(dc);
    const plat::GdiObject* o = plat::gdi().objects.get(object);
    if (!d || !o) return 0;
    // The object's own type picks the slot, with fonts as the remaining case. The result is 0 on
    // failure, but also when the slot itself still held 0.
    HGDIOBJ* slot = std::holds_alternative<plat::Pen>(o->value)     ? &d->pen
                    : std::holds_alternative<plat::Brush>(o->value) ? &d->brush
                                                                    : &d->font;
    const HGDIOBJ previous = *slot;
    *slot = object;
    return previous;
}
