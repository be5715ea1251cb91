#include <algorithm>

#include "gdi/raster.h"
#include "gdi/raster_rows.h"

namespace plat::raster {

namespace {
constexpr std::size_t kNarrowFill = 8;
}  // namespace

void fill(Surface& s, const Region& clip, const Rect& r, std::uint32_t xrgb) {
    const Rect area = intersect(r, s.bounds());
    if (area.empty()) return;
    Rect dirty{};
    for (const Rect& c : clip.rects()) {
        const Rect i = intersect(c, area);
        if (i.empty()) continue;
        dirty = bounding(dirty, i);
        const auto w = static_cast<std::size_t>(i.width());
        // Full-width rows are contiguous: one run for the whole rect.
        if (i.width() == s.width()) {
            detail::fill_pixels(s.row(i.top), w * static_cast<std::size_t>(i.height()), xrgb);
            continue;
        }
        // A narrow rect, such as the side of an outline, costs a call per row through wmemset;
        // storing its few pixels directly is several times faster.
        if (w < kNarrowFill) {
            for (int y = i.top; y < i.bottom; ++y) std::fill_n(s.row(y) + i.left, w, xrgb);
            continue;
        }
        for (int y = i.top; y < i.bottom; ++y) detail::fill_pixels(s.row(y) + i.left, w, xrgb);
    }
    s.mark_dirty(dirty);
}

}  // namespace plat::raster
