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
    // Where the display fills in colour itself, a fill is left to it (and a whole screen's
    // starts a scene): the pixels are set only once something reads them.
    if (s.scene() || area == s.bounds()) {
        bool deferred = true;
        for (const Rect& c : clip.rects()) {
            const Rect i = intersect(c, area);
            if (!i.empty() && !(deferred = s.defer_fill(i, xrgb))) break;
        }
        if (deferred) return;
    }
    const bool stream = static_cast<std::size_t>(area.width()) * static_cast<std::size_t>(area.height()) *
                            sizeof(std::uint32_t) >= streaming_threshold();
    Rect dirty{};
    for (const Rect& c : clip.rects()) {
        const Rect i = intersect(c, area);
        if (i.empty()) continue;
        dirty = bounding(dirty, i);
        const auto w = static_cast<std::size_t>(i.width());
        // Full-width rows are contiguous: one run for the whole rect.
        if (i.width() == s.width()) {
            const std::size_t n = w * static_cast<std::size_t>(i.height());
            stream ? detail::stream_pixels(s.row(i.top), n, xrgb) : detail::fill_pixels(s.row(i.top), n, xrgb);
            continue;
        }
        // A narrow rect, such as the side of an outline, costs a call per row through wmemset;
        // storing its few pixels directly is several times faster.
        if (w < kNarrowFill) {
            for (int y = i.top; y < i.bottom; ++y) std::fill_n(s.row(y) + i.left, w, xrgb);
            continue;
        }
        for (int y = i.top; y < i.bottom; ++y)
            stream ? detail::stream_pixels(s.row(y) + i.left, w, xrgb) : detail::fill_pixels(s.row(y) + i.left, w, xrgb);
    }
    if (stream) detail::stream_done();
    s.mark_dirty(dirty);
}

}  // namespace plat::raster
