// Where the look draws: a part of the screen surface, clipped, with its own origin.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "gdi/font.h"
#include "geometry/geometry.h"
#include "geometry/surface.h"
#include "user/look/metrics.h"

namespace plat::look {

class Canvas {
public:
    // origin: where the canvas's (0, 0) lies on the surface; clip in surface pixels; dpi the
    // screen's logical resolution, which sizes the look drawn on it.
    Canvas(Surface& surface, Region clip, int origin_x, int origin_y, int dpi = metrics::kBaseDpi)
        : surface_(surface), clip_(std::move(clip)), origin_x_(origin_x), origin_y_(origin_y),
          metrics_(metrics::at(dpi)), dpi_(dpi) {}

    int dpi() const { return dpi_; }
    // The look's sizes at the canvas's resolution.
    const metrics::Metrics& metrics() const { return metrics_; }

    // Everything below takes the canvas's own coordinates.
    void fill(const Rect& r, std::uint32_t xrgb) const;
    void pixel(int x, int y, std::uint32_t xrgb) const { fill({x, y, x + 1, y + 1}, xrgb); }
    // A frame of the given thickness just inside r.
    void frame(const Rect& r, int thickness, std::uint32_t xrgb) const;
    // Text's cell with its top-left corner at (x, y), in one colour, no background.
    void text(const Font& font, int x, int y, std::string_view line, std::uint32_t xrgb) const;
    // A picture of ARGB pixels, alpha 0 (left as it is) or not (drawn).
    void picture(int x, int y, int width, int height, std::span<const std::uint32_t> argb) const;

    // The same surface, clipped further to r and with its origin moved to r's corner.
    Canvas inside(const Rect& r) const;

private:
    Rect to_surface(const Rect& r) const { return r.offset(origin_x_, origin_y_); }

    Surface& surface_;
    Region clip_;
    int origin_x_;
    int origin_y_;
    metrics::Metrics metrics_;
    int dpi_;
};

}  // namespace plat::look
