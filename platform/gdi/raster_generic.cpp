/*
 * Works out fills, block copies and stretches one pixel at a time. Each operation hands
 * for_each_pixel a function that gives a pixel's new value from its offset in the block and its
 * old value. Operations with a source block first copy the whole surface, so overlapping source
 * and destination cannot read pixels already written. The walk ends by marking the box it visited
 * dirty.
 */
#include <algorithm>
#include <vector>

#include "gdi/raster.h"

namespace plat::raster::generic {

namespace {

bool in_clip(const Region& clip, int x, int y) {
    return std::ranges::any_of(clip.rects(), [&](const Rect& r) { return r.contains(x, y); });
}

// The surface as it stood before an operation; off-surface pixels read as black.
class Snapshot {
public:
    explicit Snapshot(const Surface& s)
        : width_(s.width()), height_(s.height()), pixels_(s.pixels().begin(), s.pixels().end()) {}

    std::uint32_t at(long long x, long long y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
        return pixels_[static_cast<std::size_t>(y * width_ + x)];
    }

private:
    long long width_;
    long long height_;
    std::vector<std::uint32_t> pixels_;
};

// Visits every surface pixel in clip and inside the w x h block at (x0, y0), passing its offset
// in the block, and reports the bounding box of those visited.
template <class F>
void for_each_pixel(Surface& s, const Region& clip, int x0, int y0, long long w, long long h, F&& f) {
    Rect dirty{};
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            // Subtracted in 64 bits, since a far-off x0 or y0 would overflow int.
            const long long i = static_cast<long long>(x) - x0;
            const long long j = static_cast<long long>(y) - y0;
            if (i < 0 || j < 0 || i >= w || j >= h || !in_clip(clip, x, y)) continue;
            s.row(y)[x] = f(i, j, s.at(x, y));
            dirty = bounding(dirty, Rect{x, y, x + 1, y + 1});
        }
    }
    s.mark_dirty(dirty);
}

}  // namespace

void fill(Surface& s, const Region& clip, const Rect& r, std::uint32_t xrgb) {
    // The sides are widened before subtracting; an inverted rect gives a negative size, which
    // matches no pixel.
    for_each_pixel(s, clip, r.left, r.top, static_cast<long long>(r.right) - r.left,
                   static_cast<long long>(r.bottom) - r.top, [&](long long, long long, std::uint32_t) { return xrgb; });
}

void blit(Surface& s, const Region& clip, int dx, int dy, int w, int h, int sx, int sy, Rop rop,
          std::uint32_t pattern) {
    const Snapshot before(s);
    for_each_pixel(s, clip, dx, dy, w, h, [&](long long i, long long j, std::uint32_t d) {
        // Only the source needs the snapshot: each destination pixel is visited once, so d is
        // still its old value.
        const std::uint32_t src = before.at(sx + i, sy + j);
        switch (rop) {
        case Rop::Copy: return src;
        case Rop::And: return src & d;
        case Rop::Xor: return src ^ d;
        case Rop::MergeCopy: return src & pattern;
        }
        return d;
    });
}

void stretch(Surface& s, const Region& clip, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) {
    if (sw <= 0 || sh <= 0) return;
    const Snapshot before(s);
    for_each_pixel(s, clip, dx, dy, dw, dh, [&](long long i, long long j, std::uint32_t) {
        // Samples at pixel centres: with dw 2 and sw 4, i = 0 and 1 read columns 1 and 3. The
        // divisors are positive, as this runs only for i < dw and j < dh.
        return before.at(sx + (2 * i + 1) * sw / (2LL * dw), sy + (2 * j + 1) * sh / (2LL * dh));
    });
}

}  // namespace plat::raster::generic
