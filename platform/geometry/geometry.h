// Integer rectangles and regions in screen pixels.
#pragma once

#include <algorithm>
#include <vector>

namespace plat {

// The box [left, right) x [top, bottom).
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    // Negative for an inverted rect, so check empty() before using a size as a count.
    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr bool empty() const { return right <= left || bottom <= top; }
    constexpr bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    constexpr Rect offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// Rects that merely touch do not overlap. Every empty result becomes the zero rect, so no inverted
// box gets out and empty results compare equal.
constexpr Rect intersect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return r.empty() ? Rect{} : r;
}

// An empty rect adds nothing, so a running box can start from Rect{}: joined with {5, 5, 8, 8} it
// gives just that, without being stretched to the origin.
constexpr Rect bounding(const Rect& a, const Rect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// A set of pixels kept as disjoint rectangles.
class Region {
public:
    Region() = default;
    explicit Region(const Rect& r) {
        if (!r.empty()) rects_.push_back(r);
    }

    const std::vector<Rect>& rects() const { return rects_; }
    bool empty() const { return rects_.empty(); }
    Rect bounds() const {
        Rect b{};
        for (const Rect& r : rects_) b = bounding(b, r);
        return b;
    }

    // Each rect that is hit leaves up to four pieces: full-width strips above and below the cut,
    // then the sides. Cutting {3, 3, 6, 6} from {0, 0, 10, 10} leaves {0, 0, 10, 3}, {0, 6, 10,
    // 10}, {0, 3, 3, 6} and {6, 3, 10, 6}.
    void subtract(const Rect& cut) {
        if (cut.empty()) return;
        std::vector<Rect> out;
        out.reserve(rects_.size() + 4);
        for (const Rect& r : rects_) {
            const Rect i = intersect(r, cut);
            if (i.empty()) {
                out.push_back(r);
                continue;
            }
            if (r.top < i.top) out.push_back({r.left, r.top, r.right, i.top});
            if (i.bottom < r.bottom) out.push_back({r.left, i.bottom, r.right, r.bottom});
            // The sides span only the cut's rows, so they do not overlap the strips above and
            // below.
            if (r.left < i.left) out.push_back({r.left, i.top, i.left, i.bottom});
            if (i.right < r.right) out.push_back({i.right, i.top, r.right, i.bottom});
        }
        rects_ = std::move(out);
    }

    // Parts of disjoint rects stay disjoint, so no further cutting is needed. An empty keep
    // empties the region.
    void intersect_with(const Rect& keep) {
        std::vector<Rect> out;
        for (const Rect& r : rects_) {
            const Rect i = intersect(r, keep);
            if (!i.empty()) out.push_back(i);
        }
        rects_ = std::move(out);
    }

    // Adds the part of r not yet covered.
    void unite(const Rect& r) {
        if (r.empty()) return;
        Region extra(r);
        // Cutting away what is already held keeps the rects disjoint, so a walk over them meets
        // each pixel once.
        for (const Rect& have : rects_) extra.subtract(have);
        rects_.insert(rects_.end(), extra.rects_.begin(), extra.rects_.end());
    }

private:
    std::vector<Rect> rects_;
};

}  // namespace plat
