/*
 * Writes text pixels into the surface's rows, weighted by coverage or solid for lines. Both paths
 * cut the shape to the surface first and then to each clip rectangle, so the inner loops need no
 * bounds checks. Partial coverage is blended two channels at a time.
 */
#include "gdi/font_blend.h"

#include <algorithm>

namespace plat::fontdetail {

namespace {

constexpr std::uint32_t kLanes = 0x00FF00FF;

// Two 8-bit channels at once, each in a 16-bit lane: the exact (v + 127) / 255 of the formula
// for every v up to 255 * 255, without a division.
constexpr std::uint32_t divide_255(std::uint32_t v) {
    // With 128 * 255 = 32640 in a lane this makes 32767, and the next line (32767 + 1 + 127) >> 8
    // = 128. The largest lane, 65025, reaches only 65407, so nothing carries into its neighbour.
    v += 0x007F007F;
    return ((v + 0x00010001 + ((v >> 8) & kLanes)) >> 8) & kLanes;
}

struct Colour {
    std::uint32_t exact;
    std::uint32_t rb;  // bytes 0 and 2
    std::uint32_t ag;  // bytes 1 and 3
};

// Needs a in 0 to 255: the weights then sum to 255 and no lane passes 255 * 255, the limit of
// divide_255.
constexpr std::uint32_t mix(const Colour& c, std::uint32_t dst, std::uint32_t a) {
    const std::uint32_t na = 255 - a;
    const std::uint32_t rb = divide_255(c.rb * a + (dst & kLanes) * na);
    const std::uint32_t ag = divide_255(c.ag * a + ((dst >> 8) & kLanes) * na);
    return rb | (ag << 8);
}

static_assert(mix({0x00FF8000, 0x00FF0000, 0x00000080}, 0x00000000, 255) == 0x00FF8000);
static_assert(mix({0x00FF8000, 0x00FF0000, 0x00000080}, 0x00123456, 0) == 0x00123456);
static_assert(mix({0x00FFFFFF, 0x00FF00FF, 0x000000FF}, 0x00000000, 128) == 0x00808080);

}  // namespace

void blend(Surface& s, const Region& clip, const Coverage& c, std::uint32_t xrgb, Rect& touched) {
    const Rect box = intersect({c.x, c.y, c.x + c.width, c.y + c.rows}, s.bounds());
    if (box.empty()) return;
    const Colour colour{xrgb, xrgb & kLanes, (xrgb >> 8) & kLanes};
    // A pixel in two of these rectangles would be blended twice, so they must not overlap.
    for (const Rect& r : clip.rects()) {
        const Rect part = intersect(r, box);
        if (part.empty()) continue;
        touched = bounding(touched, part);
        const int n = part.width();
        for (int y = part.top; y < part.bottom; ++y) {
            // For a block 10 wide at (5, 20), pixel (8, 22) is read at 2 * 10 + 3 = 23.
            const std::uint8_t* src = c.data.data() + static_cast<std::size_t>(y - c.y) * c.width + (part.left - c.x);
            std::uint32_t* dst = s.row(y) + part.left;
            for (int i = 0; i < n; ++i) {
                const std::uint32_t a = src[i];
                if (a == 0) continue;
                dst[i] = a == 255 ? colour.exact : mix(colour, dst[i], a);
            }
        }
    }
}

void fill_solid(Surface& s, const Region& clip, const Rect& r, std::uint32_t xrgb, Rect& touched) {
    const Rect box = intersect(r, s.bounds());
    if (box.empty()) return;
    for (const Rect& c : clip.rects()) {
        const Rect part = intersect(c, box);
        if (part.empty()) continue;
        touched = bounding(touched, part);
        for (int y = part.top; y < part.bottom; ++y) std::fill_n(s.row(y) + part.left, part.width(), xrgb);
    }
}

}  // namespace plat::fontdetail
