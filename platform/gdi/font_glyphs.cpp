/*
 * Renders glyphs on demand into one slot per byte, from a face that other caches may be using too.
 * Each cache therefore owns a FreeType size and activates it before loading. One load fills both
 * the advance and the bitmap; under memory pressure only bitmaps are given up, so measuring stays
 * cheap.
 */
#include "gdi/font_glyphs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include FT_SIZES_H
#include FT_SYNTHESIS_H

#include "kernel/cp1252.h"

namespace plat::fontdetail {

namespace {

FT_F26Dot6 to_26_6(double px) { return static_cast<FT_F26Dot6>(std::lround(px * 64)); }

void copy_bitmap(const FT_GlyphSlot slot, GlyphBitmap& out) {
    const FT_Bitmap& bm = slot->bitmap;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.width = 0;
    out.rows = 0;
    out.coverage.clear();
    // Blank glyphs such as the space end here with width 0, which drawing skips.
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return;
    out.width = static_cast<int>(bm.width);
    out.rows = static_cast<int>(bm.rows);
    out.coverage.resize(static_cast<std::size_t>(out.width) * out.rows);
    // Copied row by row because FreeType's pitch may be wider than the row.
    for (int y = 0; y < out.rows; ++y)
        std::memcpy(out.coverage.data() + static_cast<std::size_t>(y) * out.width, bm.buffer + y * bm.pitch, out.width);
}

}  // namespace

std::unique_ptr<GlyphCache> GlyphCache::create(std::shared_ptr<const Face> face, const FontSize& size,
                                               GlyphStyle style) {
    FT_Face ft = face->face.get();
    FT_Size ft_size = nullptr;
    if (FT_New_Size(ft, &ft_size) != 0) return nullptr;
    // The cache owns the size from here, so a failure below frees it.
    std::unique_ptr<GlyphCache> cache(new GlyphCache(std::move(face), ft_size, style));
    // FT_Set_Char_Size changes the active size, hence the order; at 72 dpi a point is one pixel.
    if (FT_Activate_Size(ft_size) != 0 || FT_Set_Char_Size(ft, to_26_6(size.em_x), to_26_6(size.em_y), 72, 72) != 0)
        return nullptr;
    return cache;
}

// Runs before face_ is released, while the face that the size belongs to is still open.
GlyphCache::~GlyphCache() { FT_Done_Size(size_); }

long GlyphCache::advance_64(unsigned char byte) {
    Slot& slot = slots_[byte];
    if (!slot.measured) load(byte, slot);
    return slot.advance;
}

// The reference holds only until a later call drops bitmaps, so use it before asking for another
// glyph.
const GlyphBitmap& GlyphCache::bitmap(unsigned char byte) {
    Slot& slot = slots_[byte];
    if (!slot.rendered) load(byte, slot);
    return slot.bitmap;
}

void GlyphCache::load(unsigned char byte, Slot& slot) {
    // Set before anything can fail, so a glyph that cannot be loaded stays empty with advance 0
    // instead of being retried at each use.
    slot.measured = true;
    slot.rendered = true;
    slot.advance = 0;
    bitmap_bytes_ -= slot.bitmap.coverage.size();
    slot.bitmap = {};

    FT_Face ft = face_->face.get();
    const char32_t code = cp1252_to_unicode(byte);
    const FT_UInt index = code == 0 ? 0 : FT_Get_Char_Index(ft, code);
    // The face is shared; every Font selects its own size before loading.
    if (FT_Activate_Size(size_) != 0 || FT_Load_Glyph(ft, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return;
    FT_GlyphSlot glyph = ft->glyph;
    if (style_.oblique) FT_GlyphSlot_Oblique(glyph);
    // Synthetic bold widens the glyph; the design width grows by as much.
    const FT_Pos hinted = glyph->advance.x;
    if (style_.embolden) FT_GlyphSlot_Embolden(glyph);
    // From 16.16 to 26.6 fixed point, rounded: 7.5 pixels, 491520, becomes 480.
    const long design = static_cast<long>((glyph->linearHoriAdvance + 512) >> 10);
    slot.advance = std::max(0L, design + static_cast<long>(glyph->advance.x - hinted));
    // The advance is already stored, so a glyph that fails to render still takes up its width.
    if (FT_Render_Glyph(glyph, FT_RENDER_MODE_NORMAL) != 0) return;

    copy_bitmap(glyph, slot.bitmap);
    const std::size_t bytes = slot.bitmap.coverage.size();
    // The new bitmap is kept even if it alone exceeds the budget; the total then restarts from its
    // size.
    if (bitmap_bytes_ + bytes > kBitmapBudget) {
        for (Slot& other : slots_) {
            if (&other == &slot || !other.rendered) continue;
            other.rendered = false;
            other.bitmap = {};
        }
        bitmap_bytes_ = 0;
    }
    bitmap_bytes_ += bytes;
}

}  // namespace plat::fontdetail
