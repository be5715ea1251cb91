// Small ARGB pictures (icons) drawn through a drawing context.
#pragma once

#include <cstdint>
#include <span>

#include "win.h"

namespace plat {

struct Picture {
    int width = 0;
    int height = 0;
    std::span<const std::uint32_t> pixels;  // ARGB, rows top to bottom; alpha 0 (clear) or opaque
};

// Draws the picture with its top-left corner at (x, y) of the context; clear pixels leave
// what is below. False for a stale context.
bool draw_picture(HDC dc, int x, int y, const Picture& picture);

}  // namespace plat
