/*
 * Draws rectangles, frames, text and pictures in a canvas's own coordinates by shifting them by
 * its origin into surface pixels and keeping them within its clip region. Edges and single pixels
 * go through fill, while picture writes rows of the surface itself. Copies made by inside share
 * one surface.
 */
#include "user/look/canvas.h"

#include <algorithm>

#include "gdi/raster.h"

namespace plat::look {

void Canvas::fill(const Rect& r, std::uint32_t xrgb) const { raster::fill(surface_, clip_, to_surface(r), xrgb); }

void Canvas::frame(const Rect& r, int thickness, std::uint32_t xrgb) const {
    if (r.empty() || thickness <= 0) return;
    // Half the size, rounded up, is enough for opposite edges to meet: 5 pixels across gives at
    // most 3.
    const int t = std::min({thickness, (r.width() + 1) / 2, (r.height() + 1) / 2});
    fill({r.left, r.top, r.right, r.top + t}, xrgb);
    fill({r.left, r.bottom - t, r.right, r.bottom}, xrgb);
    fill({r.left, r.top + t, r.left + t, r.bottom - t}, xrgb);
    fill({r.right - t, r.top + t, r.right, r.bottom - t}, xrgb);
}

void Canvas::text(const Font& font, int x, int y, std::string_view line, std::uint32_t xrgb) const {
    font.draw(surface_, clip_, x + origin_x_, y + origin_y_, line, xrgb);
}

void Canvas::picture(int x, int y, int width, int height, std::span<const std::uint32_t> argb) const {
    if (width <= 0 || height <= 0 || argb.size() < static_cast<std::size_t>(width) * height) return;
    const Rect box = to_surface({x, y, x + width, y + height});
    Rect touched{};
    for (const Rect& c : clip_.rects()) {
        const Rect i = intersect(intersect(c, box), surface_.bounds());
        if (i.empty()) continue;
        touched = bounding(touched, i);
        for (int sy = i.top; sy < i.bottom; ++sy) {
            // Biased by box.left so that a surface column indexes the source: with box.left 10, sx
            // 12 reads column 2.
            const std::uint32_t* src = argb.data() + static_cast<std::size_t>(sy - box.top) * width - box.left;
            std::uint32_t* dst = surface_.row(sy);
            for (int sx = i.left; sx < i.right; ++sx)
                if (src[sx] >> 24) dst[sx] = src[sx] & 0xFFFFFF;
        }
    }
    // Writing through row bypasses raster::fill, so the changed area is reported here.
    surface_.mark_dirty(touched);
}

Canvas Canvas::inside(const Rect& r) const {
    Region clip = clip_;
    // The clip is in surface pixels, so r is shifted before it narrows the clip.
    clip.intersect_with(to_surface(r));
    return Canvas(surface_, std::move(clip), origin_x_ + r.left, origin_y_ + r.top, dpi_);
}

}  // namespace plat::look
