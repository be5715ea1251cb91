#include "gdi/raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using plat::Rect;
using plat::Region;
using plat::Surface;
using plat::raster::Rop;
namespace raster = plat::raster;

// ---- hand-checked meanings, run against both the fast and the reference paths ----

struct Impl {
    const char* name;
    decltype(&raster::fill) fill;
    decltype(&raster::blit) blit;
    decltype(&raster::stretch) stretch;
};

void PrintTo(const Impl& impl, std::ostream* out) { *out << impl.name; }

const Impl kImpls[] = {
    {"fast", raster::fill, raster::blit, raster::stretch},
    {"generic", raster::generic::fill, raster::generic::blit, raster::generic::stretch},
};

class RasterMeaning : public ::testing::TestWithParam<Impl> {
protected:
    // A 4x4 surface whose pixel (x, y) holds 16y + x + 1, so every value names its place.
    RasterMeaning() : s(4, 4), all(s.bounds()) {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) s.row(y)[x] = static_cast<std::uint32_t>(16 * y + x + 1);
    }
    std::vector<std::uint32_t> row(int y) const { return {s.row(y), s.row(y) + 4}; }
    std::vector<std::uint32_t> column(int x) const { return {s.at(x, 0), s.at(x, 1), s.at(x, 2), s.at(x, 3)}; }

    Surface s;
    Region all;
};

TEST_P(RasterMeaning, EachRopCombinesSourceDestinationAndPattern) {
    struct Case {
        Rop rop;
        std::uint32_t expected;
    };
    const std::uint32_t src = 0b1100, dst = 0b1010, pattern = 0b0110;
    for (const Case& c : {Case{Rop::Copy, 0b1100}, Case{Rop::And, 0b1000}, Case{Rop::Xor, 0b0110},
                          Case{Rop::MergeCopy, 0b0100}}) {
        s.row(0)[0] = src;
        s.row(0)[1] = dst;
        GetParam().blit(s, all, 1, 0, 1, 1, 0, 0, c.rop, pattern);
        EXPECT_EQ(s.at(1, 0), c.expected) << static_cast<int>(c.rop);
        EXPECT_EQ(s.at(0, 0), src);
        EXPECT_EQ(s.at(2, 0), 3u);
    }
}

// Top-down copying of a block moved down one row would smear its first row over all of it;
// likewise left-to-right within a row.
TEST_P(RasterMeaning, OverlappingMovesReadTheSourceAsItWas) {
    GetParam().blit(s, all, 0, 1, 1, 3, 0, 0, Rop::Copy, 0);
    EXPECT_EQ(column(0), (std::vector<std::uint32_t>{1, 1, 17, 33}));
    GetParam().blit(s, all, 1, 0, 3, 1, 0, 0, Rop::Copy, 0);
    EXPECT_EQ(row(0), (std::vector<std::uint32_t>{1, 1, 2, 3}));
    GetParam().blit(s, all, 1, 1, 1, 3, 1, 0, Rop::And, 0);
    EXPECT_EQ(column(1), (std::vector<std::uint32_t>{1, 1 & 18, 18 & 34, 34 & 50}));
    GetParam().blit(s, all, 1, 3, 3, 1, 0, 3, Rop::Xor, 0);
    EXPECT_EQ(row(3), (std::vector<std::uint32_t>{33, 34 ^ 33, 51 ^ 34, 52 ^ 51}));
}

TEST_P(RasterMeaning, SourceOffTheSurfaceReadsBlack) {
    GetParam().blit(s, all, 0, 0, 4, 1, -2, 0, Rop::Copy, 0);
    EXPECT_EQ(row(0), (std::vector<std::uint32_t>{0, 0, 1, 2}));
    GetParam().blit(s, all, 0, 1, 4, 1, 2, 1, Rop::Xor, 0);
    EXPECT_EQ(row(1), (std::vector<std::uint32_t>{17 ^ 19, 18 ^ 20, 19, 20}));
    GetParam().blit(s, all, 0, 3, 4, 1, 0, -1, Rop::MergeCopy, ~0u);
    EXPECT_EQ(row(3), (std::vector<std::uint32_t>{0, 0, 0, 0}));
}

TEST_P(RasterMeaning, StretchSamplesPixelCentres) {
    GetParam().stretch(s, all, 0, 0, 2, 2, 0, 0, 4, 4);  // in place: reads (1,1) (3,1) (1,3) (3,3)
    EXPECT_EQ(row(0), (std::vector<std::uint32_t>{18, 20, 3, 4}));
    EXPECT_EQ(row(1), (std::vector<std::uint32_t>{50, 52, 19, 20}));
    GetParam().stretch(s, all, 0, 2, 4, 1, 0, 3, 2, 1);  // 2 -> 4 columns: 0 0 1 1
    EXPECT_EQ(row(2), (std::vector<std::uint32_t>{49, 49, 50, 50}));
    GetParam().stretch(s, all, 0, 3, 4, 1, 0, 1, 3, 1);  // 3 -> 4 columns: 0 1 1 2
    EXPECT_EQ(row(3), (std::vector<std::uint32_t>{50, 52, 52, 19}));
}

TEST_P(RasterMeaning, ClipExcludesPixelsAndSizesBelowOneDrawNothing) {
    Region holed(s.bounds());
    holed.subtract({1, 1, 3, 3});
    GetParam().fill(s, holed, {0, 0, 4, 4}, 7);
    EXPECT_EQ(row(1), (std::vector<std::uint32_t>{7, 18, 19, 7}));
    EXPECT_EQ(row(3), (std::vector<std::uint32_t>{7, 7, 7, 7}));
    s.take_dirty();
    GetParam().blit(s, all, 0, 0, 0, 4, 1, 1, Rop::Copy, 0);
    GetParam().blit(s, all, 0, 0, 4, -1, 1, 1, Rop::Copy, 0);
    GetParam().stretch(s, all, 0, 0, 4, 4, 1, 1, 0, 2);
    GetParam().stretch(s, all, 0, 0, -4, 4, 1, 1, 2, 2);
    GetParam().fill(s, Region{}, {0, 0, 4, 4}, 0);
    EXPECT_EQ(row(1), (std::vector<std::uint32_t>{7, 18, 19, 7}));
    EXPECT_FALSE(s.has_dirty());
}

// Moving right along a row through a clip with a one-pixel hole: the left span is written before
// the right span reads its source, which lies under the left span.
TEST_P(RasterMeaning, SpansOfOneRowReadTheRowAsItWas) {
    Region holed(s.bounds());
    holed.subtract({2, 0, 3, 1});
    GetParam().blit(s, holed, 0, 0, 4, 1, -2, 0, Rop::Copy, 0);
    EXPECT_EQ(row(0), (std::vector<std::uint32_t>{0, 0, 3, 2}));
}

INSTANTIATE_TEST_SUITE_P(Raster, RasterMeaning, ::testing::ValuesIn(kImpls),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the fast paths against the reference on random cases ----

constexpr int kW = 37;
constexpr int kH = 29;

// Run twice: with the default threshold, and with every write past the caches (the path of
// frame-sized writes, which these small surfaces would not reach).
class RasterRandom : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam()) raster::set_streaming_threshold(0);
    }
    void TearDown() override { raster::set_streaming_threshold(threshold_); }

    const std::size_t threshold_ = raster::streaming_threshold();
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    std::uint32_t colour() {
        // Byte-uniform colours take the memset path.
        static constexpr std::uint32_t kUniform[] = {0, 0xFFFFFFFFu, 0x7F7F7F7Fu};
        return pick(0, 3) == 0 ? kUniform[pick(0, 2)] : static_cast<std::uint32_t>(rng());
    }
    int coord(int extent) { return pick(-12, extent + 4); }
    int size(int extent) { return pick(0, 9) == 0 ? pick(-3, 0) : pick(1, extent + 8); }
    Rect rect() {
        const int x = coord(kW), y = coord(kH);
        return {x, y, x + size(kW), y + size(kH)};
    }

    // Narrower than a short move, so that one span's source can lie in another's destination.
    Rect small_rect() {
        const int x = coord(kW), y = coord(kH);
        return {x, y, x + pick(1, 3), y + pick(1, 3)};
    }

    // Whole surface (and beyond), one rect, the surface with holes cut out, or nothing.
    Region region() {
        switch (pick(0, 5)) {
        case 0: return Region(Rect{-8, -8, kW + 8, kH + 8});
        case 1: return Region(rect());
        case 2: return Region{};
        default: {
            Region r(pick(0, 1) ? Rect{0, 0, kW, kH} : rect());
            for (int holes = pick(1, 3); holes > 0; --holes) r.subtract(pick(0, 1) ? rect() : small_rect());
            return r;
        }
        }
    }

    Surface random_surface() {
        Surface s(kW, kH);
        for (std::uint32_t& p : s.pixels()) p = static_cast<std::uint32_t>(rng());
        return s;
    }

    // Runs op on two copies of one random surface, the fast path on one and the reference on the
    // other; both must agree on every pixel, and the fast path's dirty rects must cover each change.
    template <class Fast, class Reference>
    void agree(const std::string& what, Fast&& fast, Reference&& reference) {
        SCOPED_TRACE(what);
        const Surface before = random_surface();
        Surface a = before;
        Surface b = before;
        fast(a);
        reference(b);
        ASSERT_TRUE(std::ranges::equal(a.pixels(), b.pixels()));
        const std::vector<Rect> dirty = a.take_dirty();
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                if (a.at(x, y) == before.at(x, y)) continue;
                ASSERT_TRUE(std::ranges::any_of(dirty, [&](const Rect& r) { return r.contains(x, y); }))
                    << "changed pixel " << x << "," << y << " not reported";
            }
        }
    }

    static std::string describe(const Region& clip, std::initializer_list<int> args) {
        std::ostringstream out;
        for (int v : args) out << v << ' ';
        out << "clip";
        for (const Rect& r : clip.rects()) out << " [" << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << ')';
        return out.str();
    }

    std::mt19937 rng{20240611};
};

TEST_P(RasterRandom, FillMatchesReference) {
    for (int n = 0; n < 1500; ++n) {
        const Region clip = region();
        const Rect r = pick(0, 4) == 0 ? Rect{pick(-3, 0), pick(-3, 5), kW + pick(0, 3), pick(5, kH)} : rect();
        const std::uint32_t c = colour();
        agree(describe(clip, {r.left, r.top, r.right, r.bottom, static_cast<int>(c)}),
              [&](Surface& s) { raster::fill(s, clip, r, c); },
              [&](Surface& s) { raster::generic::fill(s, clip, r, c); });
        if (HasFatalFailure()) return;
    }
}

TEST_P(RasterRandom, BlitMatchesReferenceForEveryRopAndOverlap) {
    for (int n = 0; n < 4000; ++n) {
        const Region clip = region();
        const Rop rop = static_cast<Rop>(n % 4);
        // A quarter of the cases, copies and ANDs, move whole rows straight up or down, as a push does.
        const bool rows = n % 8 < 2;
        const int dx = rows ? pick(-3, 0) : coord(kW), dy = coord(kH);
        const int w = rows ? kW - dx + pick(-1, 3) : size(kW), h = size(kH);
        // Half the cases move the block a little in some direction, so that it overlaps itself.
        const bool near = pick(0, 1) == 0;
        const int sx = rows ? dx : near ? dx + pick(-3, 3) : coord(kW);
        const int sy = near ? dy + pick(-3, 3) : coord(kH);
        const std::uint32_t pattern = colour();
        agree(describe(clip, {static_cast<int>(rop), dx, dy, w, h, sx, sy}),
              [&](Surface& s) { raster::blit(s, clip, dx, dy, w, h, sx, sy, rop, pattern); },
              [&](Surface& s) { raster::generic::blit(s, clip, dx, dy, w, h, sx, sy, rop, pattern); });
        if (HasFatalFailure()) return;
    }
}

TEST_P(RasterRandom, StretchMatchesReferenceShrinkingGrowingInPlace) {
    for (int n = 0; n < 4000; ++n) {
        const Region clip = region();
        int sx = coord(kW), sy = coord(kH), sw = size(kW), sh = size(kH);
        int dx = coord(kW), dy = coord(kH), dw = size(kW), dh = size(kH);
        switch (n % 4) {
        case 0: break;  // anywhere
        case 1:         // shrink toward an inner point, the destination inside the source
            dx = sx + pick(0, 6), dy = sy + pick(0, 6);
            dw = sw - (dx - sx) - pick(-1, 6), dh = sh - (dy - sy) - pick(-1, 6);
            break;
        case 2:  // grow out of an inner block
            sx = dx + pick(0, 6), sy = dy + pick(0, 6);
            sw = dw - (sx - dx) - pick(-1, 6), sh = dh - (sy - dy) - pick(-1, 6);
            break;
        case 3:  // a nearby block, either size
            dx = sx + pick(-4, 4), dy = sy + pick(-4, 4);
            break;
        }
        agree(describe(clip, {dx, dy, dw, dh, sx, sy, sw, sh}),
              [&](Surface& s) { raster::stretch(s, clip, dx, dy, dw, dh, sx, sy, sw, sh); },
              [&](Surface& s) { raster::generic::stretch(s, clip, dx, dy, dw, dh, sx, sy, sw, sh); });
        if (HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Raster, RasterRandom, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "streaming" : "cached"); });

}  // namespace
