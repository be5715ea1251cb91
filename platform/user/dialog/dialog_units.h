// Dialog units: a template's sizes in quarters of the dialog font's average character width
// and eighths of its height.
#pragma once

#include "geometry/geometry.h"

namespace plat::dialog {

struct BaseUnits {
    int x = 0;  // average character width, pixels
    int y = 0;  // character height, pixels
};

constexpr Rect to_pixels(const BaseUnits& u, int x, int y, int cx, int cy) {
    const int left = x * u.x / 4, top = y * u.y / 8;
    return {left, top, left + cx * u.x / 4, top + cy * u.y / 8};
}

}  // namespace plat::dialog
