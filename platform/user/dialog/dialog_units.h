// Dialog units: a template's sizes in quarters of the dialog font's average character width
// and eighths of its height.
#pragma once

#include "geometry/geometry.h"

namespace plat::dialog {

// The dialogs are laid out as at the classic 96 dpi. Above it the whole layout grows by
// dpi/96, each edge rounded to the nearest pixel, so that at 192 dpi a dialog is exactly
// twice its 96-dpi self: units computed from the font at each resolution and rounded to
// whole pixels would not grow as the text does, and would cut it.
inline constexpr int kLayoutDpi = 96;

// An edge at kLayoutDpi, at dpi.
constexpr int scale_edge(int v, int dpi) {
    const int half = kLayoutDpi / 2;
    return v >= 0 ? (v * dpi + half) / kLayoutDpi : -((-v * dpi + half) / kLayoutDpi);
}

struct BaseUnits {
    int x = 0;                // average character width, pixels at kLayoutDpi (at dpi below it)
    int y = 0;                // character height, likewise
    int dpi = kLayoutDpi;     // the resolution the layout grows to
};

constexpr Rect to_pixels(const BaseUnits& u, int x, int y, int cx, int cy) {
    const int left = x * u.x / 4, top = y * u.y / 8;
    const Rect r{left, top, left + cx * u.x / 4, top + cy * u.y / 8};
    if (u.dpi <= kLayoutDpi) return r;
    return {scale_edge(r.left, u.dpi), scale_edge(r.top, u.dpi), scale_edge(r.right, u.dpi), scale_edge(r.bottom, u.dpi)};
}

}  // namespace plat::dialog
