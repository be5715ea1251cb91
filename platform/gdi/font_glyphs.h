// Each Font's glyphs, rendered once per Windows-1252 byte at the Font's size and style.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gdi/font_face.h"
#include "gdi/font_size.h"

namespace plat::fontdetail {

// 8-bit coverage, rows packed without padding, placed relative to the pen on the baseline.
struct GlyphBitmap {
    int left = 0;  // from the pen to the first column
    int top = 0;   // from the baseline up to the first row
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> coverage;
};

struct GlyphStyle {
    bool embolden = false;  // bold asked of a face that is not
    bool oblique = false;   // italic asked of a face that is not
};

class GlyphCache {
public:
    // Null when FreeType cannot make a size of the face.
    static std::unique_ptr<GlyphCache> create(std::shared_ptr<const Face> face, const FontSize& size, GlyphStyle style);
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // The pen advance in 64ths of a pixel: the face's design width at the size, unhinted, so
    // that a line is as wide as the metrics the face was made compatible with say.
    long advance_64(unsigned char byte);
    const GlyphBitmap& bitmap(unsigned char byte);

private:
    // Bitmaps of huge fonts are dropped past this and rendered again when next needed.
    static constexpr std::size_t kBitmapBudget = std::size_t{8} << 20;

    struct Slot {
        bool measured = false;
        bool rendered = false;
        long advance = 0;  // 64ths of a pixel
        GlyphBitmap bitmap;
    };

    GlyphCache(std::shared_ptr<const Face> face, FT_Size size, GlyphStyle style)
        : face_(std::move(face)), size_(size), style_(style) {}
    void load(unsigned char byte, Slot& slot);

    std::shared_ptr<const Face> face_;  // declared first: the size belongs to it
    FT_Size size_;
    GlyphStyle style_;
    std::size_t bitmap_bytes_ = 0;
    std::array<Slot, 256> slots_;
};

}  // namespace plat::fontdetail
