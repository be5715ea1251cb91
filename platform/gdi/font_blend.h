// Painting text's coverage and lines onto the screen surface, clipped.
#pragma once

#include <cstdint>
#include <span>

#include "geometry/geometry.h"
#include "geometry/surface.h"

namespace plat::fontdetail {

// An 8-bit coverage block of width x rows, rows packed, its top-left pixel at (x, y).
struct Coverage {
    std::span<const std::uint8_t> data;
    int width = 0;
    int rows = 0;
    int x = 0;
    int y = 0;
};

// out = (colour * a + dst * (255 - a) + 127) / 255 per channel, inside clip and the surface.
// Grows touched by the boxes it may have changed.
void blend(Surface& s, const Region& clip, const Coverage& c, std::uint32_t xrgb, Rect& touched);

// Paints r in the colour, inside clip and the surface. Grows touched likewise.
void fill_solid(Surface& s, const Region& clip, const Rect& r, std::uint32_t xrgb, Rect& touched);

}  // namespace plat::fontdetail
