#include <algorithm>
#include <cstring>
#include <vector>

#include "gdi/raster.h"
#include "gdi/raster_rows.h"

namespace plat::raster {

namespace {

// The source index for destination index i of n, sampling at pixel centres: floor((2i+1)m / 2n).
// i < n keeps the product below 2^63.
long long nearest(long long i, long long start, long long m, long long n) {
    return start + (2 * i + 1) * m / (2 * n);
}

// Copies a run of len pixels between rows that do not overlap: 16 at a time, then 4 at a time,
// the last 4 overlapping what went before.
void copy_run(std::uint32_t* to, const std::uint32_t* from, int len) {
    if (len < 4) {
        for (int k = 0; k < len; ++k) to[k] = from[k];
        return;
    }
    int k = 0;
    for (; k + 16 <= len; k += 16) std::memcpy(to + k, from + k, 16 * sizeof *to);
    for (; k + 4 <= len; k += 4) std::memcpy(to + k, from + k, 4 * sizeof *to);
    if (k < len) std::memcpy(to + len - 4, from + len - 4, 4 * sizeof *to);
}

// Copies n pixels of a row by their source columns. runs[i] counts the consecutive source
// columns that start at column i; a mild shrink or growth has long runs, which copy as block
// moves rather than one indexed load per pixel.
void gather(std::uint32_t* d, const std::uint32_t* src, const int* cols, const int* runs, int n) {
    for (int i = 0; i < n;) {
        const int len = std::min(runs[i], n - i);
        copy_run(d + i, src + cols[i], len);
        i += len;
    }
}

}  // namespace

// No copy of the source block is needed. The source row r(y) of destination row y never
// decreases with y, so visiting rows whose source lies above bottom-up, then rows whose source
// lies below top-down, then rows that read themselves, reads every row before it is written;
// only a row that reads itself needs a copy of that one row.
void stretch(Surface& s, const Region& clip, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) {
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    const Rect area = detail::clipped_bounds(clip, detail::on_surface(s, dx, dy, dw, dh));
    if (area.empty()) return;

    const int width = s.width();
    const int height = s.height();

    // Source columns never decrease either, so those on the surface form one run [lo, hi).
    std::vector<int> cols(static_cast<std::size_t>(area.width()));
    int lo = area.right;
    int hi = area.right;
    for (int x = area.left; x < area.right; ++x) {
        const long long c = nearest(x - static_cast<long long>(dx), sx, sw, dw);
        if (c < 0) continue;
        if (c >= width) {
            hi = x;
            break;
        }
        if (lo == area.right) lo = x;
        cols[static_cast<std::size_t>(x - area.left)] = static_cast<int>(c);
    }
    if (lo == area.right) hi = lo;
    // Counted from every column, so that a span may start anywhere in a run.
    std::vector<int> runs(cols.size());
    for (int x = hi - 1; x >= lo; --x) {
        const auto i = static_cast<std::size_t>(x - area.left);
        runs[i] = x + 1 < hi && cols[i + 1] == cols[i] + 1 ? runs[i + 1] + 1 : 1;
    }
    auto col_at = [&](int x) { return cols.data() + (x - area.left); };

    std::vector<std::uint32_t> row_copy;
    auto source_row = [&](int y) { return nearest(y - static_cast<long long>(dy), sy, sh, dh); };
    auto stretch_row = [&](int y, long long src_y) {
        std::uint32_t* drow = s.row(y);
        const std::uint32_t* srow = nullptr;
        if (src_y >= 0 && src_y < height) {
            srow = s.row(static_cast<int>(src_y));
            if (src_y == y && lo < hi) {
                row_copy.resize(static_cast<std::size_t>(width));
                const int first = *col_at(lo);
                std::memcpy(row_copy.data() + first, srow + first,
                            static_cast<std::size_t>(*col_at(hi - 1) + 1 - first) * sizeof *srow);
                srow = row_copy.data();
            }
        }
        detail::for_each_span(clip, area, y, [&](int x0, int x1) {
            const auto [a, b] = srow ? detail::split_span(x0, x1, lo, hi) : detail::Split{x1, x1};
            if (a < b) gather(drow + a, srow, col_at(a), runs.data() + (a - area.left), b - a);
            detail::fill_pixels(drow + x0, static_cast<std::size_t>(a - x0), 0);
            detail::fill_pixels(drow + b, static_cast<std::size_t>(x1 - b), 0);
        });
    };

    for (int y = area.bottom - 1; y >= area.top; --y)
        if (const long long r = source_row(y); r < y) stretch_row(y, r);
    for (int y = area.top; y < area.bottom; ++y)
        if (const long long r = source_row(y); r > y) stretch_row(y, r);
    for (int y = area.top; y < area.bottom; ++y)
        if (const long long r = source_row(y); r == y) stretch_row(y, r);
    s.mark_dirty(area);
}

}  // namespace plat::raster
