#include "backend/headless/desktop_picture.h"

#include <algorithm>

namespace plat {
namespace {

void box(Surface& s, Rect r, std::uint32_t c) {
    r = intersect(r, s.bounds());
    for (int y = r.top; y < r.bottom; ++y) std::fill(s.row(y) + r.left, s.row(y) + r.right, c);
}

}  // namespace

void draw_builtin_desktop(Surface& s) {
    const int w = s.width(), h = s.height();
    // The desktop: teal with a faint dither, so that moved pixels are easy to tell apart.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.row(y)[x] = ((x ^ y) & 4) ? 0x008080 : 0x007878;
    // A window: grey frame, navy caption, white face with coloured stripes.
    const Rect win{w / 8, h / 8, w * 5 / 8, h * 5 / 8};
    box(s, win, 0xC0C0C0);
    box(s, {win.left + 3, win.top + 3, win.right - 3, win.top + 3 + std::max(h / 24, 4)}, 0x000080);
    const Rect face{win.left + 3, win.top + 4 + std::max(h / 24, 4), win.right - 3, win.bottom - 3};
    box(s, face, 0xFFFFFF);
    const std::uint32_t stripes[] = {0xFF0000, 0x00C000, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF};
    for (int i = 0; i < 6; ++i) {
        const int top = face.top + (face.height() * (2 * i + 1)) / 13;
        box(s, {face.left + face.width() / 10, top, face.right - face.width() / 10, top + std::max(face.height() / 13, 1)},
            stripes[i]);
    }
    // A row of icons along the bottom.
    const int size = std::max(std::min(w, h) / 16, 2);
    for (int i = 0; i < 8; ++i) {
        const int left = w / 16 + i * size * 2;
        box(s, {left, h - size * 2, left + size, h - size}, stripes[i % 6] ^ (i > 5 ? 0x808080 : 0));
    }
}

}  // namespace plat
