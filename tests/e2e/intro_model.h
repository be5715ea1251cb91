// What the intro transitions must show, worked out pixel by pixel on a plain picture: the
// yardstick the saver's screens are compared with.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

#include "harness.h"

namespace e2e {
namespace intro_detail {

using PixelRule = std::function<std::uint32_t(int x, int y)>;

inline Picture picture_of(int w, int h, const PixelRule& rule) {
    Picture p{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.pixels[static_cast<std::size_t>(y) * w + x] = rule(x, y);
    return p;
}

inline std::uint32_t& px(Picture& p, int x, int y) { return p.pixels[static_cast<std::size_t>(y) * p.width + x]; }

// Blackens the pixels of [l, r) x [t, b) that are on the picture.
inline void blacken(Picture& p, int l, int t, int r, int b) {
    for (int y = std::max(t, 0); y < std::min(b, p.height); ++y)
        for (int x = std::max(l, 0); x < std::min(r, p.width); ++x) px(p, x, y) = 0;
}

// Sets each pixel of the s x s block at (dx, dy) from the pixel at (sx, sy) and its old self,
// reading every source pixel before any is written. The blocks lie on the picture.
inline void combine_block(Picture& p, int dx, int dy, int sx, int sy, int s,
                          const std::function<std::uint32_t(std::uint32_t src, std::uint32_t dst)>& op) {
    const Picture before = p;
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) px(p, dx + x, dy + y) = op(before.at(sx + x, sy + y), before.at(dx + x, dy + y));
}

// How far a pixel lies inside the screen's border: 0 on the outermost ring.
inline int depth(const Picture& p, int x, int y) { return std::min({x, y, p.width - 1 - x, p.height - 1 - y}); }

// Kind 0: the k outermost rings are black after k steps, one per step while the box lasts.
inline std::vector<Picture> shrinking_outline(const Picture& d) {
    std::vector<Picture> out;
    const int steps = std::min((d.width + 1) / 2, (d.height + 1) / 2);
    for (int k = 1; k <= steps; ++k)
        out.push_back(
            picture_of(d.width, d.height, [&](int x, int y) { return depth(d, x, y) < k ? 0u : d.at(x, y); }));
    return out;
}

// Kind 1: after k of its 32 steps the rings whose depth is below k modulo 32 are black.
inline std::vector<Picture> banded_outlines(const Picture& d) {
    std::vector<Picture> out;
    for (int k = 1; k <= 32; ++k)
        out.push_back(
            picture_of(d.width, d.height, [&](int x, int y) { return depth(d, x, y) % 32 < k ? 0u : d.at(x, y); }));
    return out;
}

// Kinds 3 to 6: after k steps the picture has moved by k bands of 4 rows or 8 columns, with
// black where it came from; one step per band, the last one perhaps narrower.
inline std::vector<Picture> pushed(const Picture& d, int kind) {
    const int w = d.width, h = d.height;
    const bool vertical = kind == 3 || kind == 4;
    const int band = vertical ? 4 : 8;
    const int side = vertical ? h : w;
    std::vector<Picture> out;
    for (int k = 1; k <= (side + band - 1) / band; ++k) {
        const int shift = k * band;
        out.push_back(picture_of(w, h, [&](int x, int y) -> std::uint32_t {
            switch (kind) {
            case 3: return y < shift ? 0 : d.at(x, y - shift);
            case 4: return y + shift < h ? d.at(x, y + shift) : 0;
            case 5: return x < shift ? 0 : d.at(x - shift, y);
            default: return x + shift < w ? d.at(x + shift, y) : 0;
            }
        }));
    }
    return out;
}

// Kind 2: 128 black squares of 64 to 128 pixels at the generator's places.
inline std::vector<Picture> squares(const Picture& d, Generator& g) {
    std::vector<Picture> out;
    Picture p = d;
    for (int k = 0; k < 128; ++k) {
        const int s = g.next() % 65 + 64;
        const int x = g.next() % (d.width - s + 1);
        const int y = g.next() % (d.height - s + 1);
        blacken(p, x, y, x + s, y + s);
        out.push_back(p);
    }
    return out;
}

// Kinds 7 to 10: 127 blocks copied, AND-ed, XOR-ed, or AND-ed with white.
inline std::vector<Picture> shuffled(const Picture& d, int kind, Generator& g) {
    std::vector<Picture> out;
    Picture p = d;
    for (int k = 0; k < 127; ++k) {
        const int s = g.next() % 65 + 64;
        const int sx = g.next() % (d.width - s + 1);
        const int sy = g.next() % (d.height - s + 1);
        const int dx = g.next() % (d.width - s + 1);
        const int dy = g.next() % (d.height - s + 1);
        combine_block(p, dx, dy, sx, sy, s, [kind](std::uint32_t src, std::uint32_t dst) {
            switch (kind) {
            case 8: return src & dst;
            case 9: return src ^ dst;
            case 10: return src & 0xFFFFFFu;
            default: return src;
            }
        });
        out.push_back(p);
    }
    return out;
}

// Kind 12: 384 times a strip between two random columns slides down by 1 to 8 rows, black
// coming in at its top.
inline std::vector<Picture> melted(const Picture& d, Generator& g) {
    std::vector<Picture> out;
    Picture p = d;
    for (int k = 0; k < 384; ++k) {
        const int drop = g.next() % 8 + 1;
        const int a = g.next() % (d.width + 1);
        const int b = g.next() % (d.width + 1);
        const Picture before = p;
        for (int x = std::min(a, b); x < std::max(a, b); ++x)
            for (int y = 0; y < d.height; ++y) px(p, x, y) = y < drop ? 0 : before.at(x, y - drop);
        out.push_back(p);
    }
    return out;
}

}  // namespace intro_detail

// The screen after each drawing step of kind (0 to 10, 12 or 13) started from desktop, taking
// from g the draws the kind takes. Kind 13 has no drawing step.
inline std::vector<Picture> intro_pictures(int kind, const Picture& desktop, Generator& g) {
    using namespace intro_detail;
    switch (kind) {
    case 0: return shrinking_outline(desktop);
    case 1: return banded_outlines(desktop);
    case 2: return squares(desktop, g);
    case 3:
    case 4:
    case 5:
    case 6: return pushed(desktop, kind);
    case 7:
    case 8:
    case 9:
    case 10: return shuffled(desktop, kind, g);
    case 12: return melted(desktop, g);
    default: return {};
    }
}

// How many draws one drawing step of kind takes from the generator.
inline int intro_draws_per_step(int kind) {
    switch (kind) {
    case 2:
    case 12: return 3;
    case 7:
    case 8:
    case 9:
    case 10: return 5;
    default: return 0;
    }
}

}  // namespace e2e
