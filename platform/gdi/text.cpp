// Measuring and drawing text in a box.
#include <cstring>

#include "gdi/dc_access.h"
#include "gdi/raster.h"

// Lays the text out as a single line whatever the format, and returns the font's height. With
// DT_CALCRECT only the right and bottom of rect change and nothing is drawn; with no font that
// leaves an empty box.
int DrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format) {
    plat::DeviceContext* d = plat::find_dc(dc);
    if (!d || !text || !rect) return 0;
    // A negative count means the text ends at its null; otherwise count bytes must be readable.
    const std::string_view line(text, count < 0 ? std::strlen(text) : static_cast<std::size_t>(count));
    const plat::Font* font = plat::dc_font(*d);
    const int width = font ? font->text_width(line) : 0;
    const int height = font ? font->height() : 0;
    if (format & DT_CALCRECT) {
        rect->right = static_cast<std::int16_t>(rect->left + width);
        rect->bottom = static_cast<std::int16_t>(rect->top + height);
        return height;
    }
    if (!font) return 0;
    int x = rect->left;
    // A box from 10 to 110 with text 40 wide starts it at 10 + (100 - 40) / 2 = 40. Text wider
    // than the box starts left of it. Centring wins if DT_RIGHT is set too.
    if (format & DT_CENTER) x = rect->left + (rect->right - rect->left - width) / 2;
    else if (format & DT_RIGHT) x = rect->right - width;
    int y = rect->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) y = rect->top + (rect->bottom - rect->top - height) / 2;
        else if (format & DT_BOTTOM) y = rect->bottom - height;
    }
    // The rect is in client coordinates but the clip is in screen ones, hence the shift by the
    // client origin.
    const plat::Rect box = plat::Rect{rect->left, rect->top, rect->right, rect->bottom}.offset(d->client.left, d->client.top);
    // Narrowed as a copy, so the context's own clip outlives the call unchanged.
    plat::Region clip = d->clip;
    if (!(format & DT_NOCLIP)) clip.intersect_with(box);
    const int sx = x + d->client.left;
    const int sy = y + d->client.top;
    plat::Surface& s = plat::gdi().screen;
    // Painted before the glyphs, and only behind the text's own extent, not the whole box.
    if (d->bk_mode == OPAQUE) plat::raster::fill(s, clip, {sx, sy, sx + width, sy + height}, plat::to_pixel(d->bk_color));
    font->draw(s, clip, sx, sy, line, plat::to_pixel(d->text_color));
    return height;
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics) {
    const plat::DeviceContext* d = plat::find_dc(dc);
    const plat::Font* font = d ? plat::dc_font(*d) : nullptr;
    if (!font || !metrics) return FALSE;
    // The average width is that of the alphabet's letters, as dialog layouts measure it.
    static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    const int letters = font->text_width(kAlphabet);
    *metrics = {};
    metrics->tmHeight = static_cast<std::int16_t>(font->height());
    metrics->tmAscent = static_cast<std::int16_t>(font->ascent());
    metrics->tmDescent = static_cast<std::int16_t>(font->height() - font->ascent());
    // Adding half of the 52 letters rounds to nearest: a total of 390 gives 8, 389 gives 7.
    metrics->tmAveCharWidth = static_cast<std::int16_t>((letters + 26) / 52);
    metrics->tmMaxCharWidth = static_cast<std::int16_t>(font->text_width("W"));
    metrics->tmWeight = FW_NORMAL;
    metrics->tmFirstChar = 0x20;
    metrics->tmLastChar = 0xFF;
    metrics->tmDefaultChar = 0x80;
    metrics->tmBreakChar = 0x20;
    metrics->tmDigitizedAspectX = 96;
    metrics->tmDigitizedAspectY = 96;
    return TRUE;
}
