// Helpers shared by the fast raster paths: clamping blocks to the surface, walking the clip
// one row at a time, and filling runs of pixels.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>

#include "geometry/geometry.h"
#include "geometry/pixel_runs.h"
#include "geometry/surface.h"

namespace plat::raster::detail {

// The part of the w x h block at (x, y) that lies on the surface. Computed in 64 bits so that
// extreme coordinates cannot overflow.
inline Rect on_surface(const Surface& s, long long x, long long y, long long w, long long h) {
    const long long l = std::max(x, 0LL);
    const long long t = std::max(y, 0LL);
    const long long r = std::min(x + w, static_cast<long long>(s.width()));
    const long long b = std::min(y + h, static_cast<long long>(s.height()));
    if (l >= r || t >= b) return {};
    return {static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b)};
}

// The bounding box of the pixels of area that lie in clip: everything an operation may touch.
inline Rect clipped_bounds(const Region& clip, const Rect& area) {
    Rect b{};
    for (const Rect& c : clip.rects()) b = bounding(b, intersect(c, area));
    return b;
}

// Calls f(x0, x1) for each run [x0, x1) of row y that lies in both clip and area.
template <class F>
void for_each_span(const Region& clip, const Rect& area, int y, F&& f) {
    for (const Rect& c : clip.rects()) {
        if (y < c.top || y >= c.bottom) continue;
        const int x0 = std::max(c.left, area.left);
        const int x1 = std::min(c.right, area.right);
        if (x0 < x1) f(x0, x1);
    }
}

// The runs of pixels under every fill, shared with a scene as it catches up.
using pixel_runs::fill_pixels;
using pixel_runs::stream_done;
using pixel_runs::stream_pixels;

// Splits [x0, x1) at the run [lo, hi) so that x0 <= a <= b <= x1 and [a, b) = [x0, x1) ∩ [lo, hi).
struct Split {
    int a;
    int b;
};
inline Split split_span(int x0, int x1, long long lo, long long hi) {
    const int a = static_cast<int>(std::clamp<long long>(lo, x0, x1));
    const int b = static_cast<int>(std::clamp<long long>(hi, a, x1));
    return {a, b};
}

}  // namespace plat::raster::detail
