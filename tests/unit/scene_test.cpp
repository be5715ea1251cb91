// A surface whose moves and fills are kept as a scene for the display must show, and hold
// once it catches up, exactly what a surface that draws at once holds.
#include "geometry/scene.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "gdi/raster.h"

namespace {

using plat::Rect;
using plat::Region;
using plat::ScenePiece;
using plat::Surface;
namespace raster = plat::raster;

constexpr int kW = 64;
constexpr int kH = 48;

std::vector<std::uint32_t> pattern() {
    std::vector<std::uint32_t> p(static_cast<std::size_t>(kW) * kH);
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFFu;
    return p;
}

// The display: a window that starts with the desktop's picture and is drawn on only by what
// a present of the surface's changes puts there, as the shared-memory display does.
struct Display {
    std::vector<std::uint32_t> window = pattern();
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(static_cast<std::size_t>(kW) * kH, 0);
    Surface surface{kW, kH, pixels};
    int reads = 0;

    Display() {
        surface.defer_from_window([this] {
            ++reads;
            std::copy(window.begin(), window.end(), pixels.begin());
            return true;
        });
    }

    void put(const Rect& to, int dx, int dy) {
        for (int y = to.top; y < to.bottom; ++y)
            for (int x = to.left; x < to.right; ++x) window[y * kW + x] = surface.storage()[(y - dy) * kW + (x - dx)];
    }
    void present() {
        const plat::Scene* scene = surface.scene();
        for (const Rect& r : surface.take_dirty()) {
            if (!scene) {
                put(r, 0, 0);
                continue;
            }
            for (const ScenePiece& p : scene->pieces()) {
                const Rect i = intersect(r, p.rect);
                if (i.empty() || p.kind == ScenePiece::Kind::Shown) continue;
                if (p.kind == ScenePiece::Kind::Stored) {
                    put(i, p.dx, p.dy);
                    continue;
                }
                for (int y = i.top; y < i.bottom; ++y)
                    for (int x = i.left; x < i.right; ++x) window[y * kW + x] = p.colour;
            }
        }
    }
};

// The truth: a surface that draws every operation into its pixels at once.
struct Truth {
    Surface surface{kW, kH};
    Truth() {
        const auto p = pattern();
        std::copy(p.begin(), p.end(), surface.pixels().begin());
    }
    std::vector<std::uint32_t> pixels() const { return {surface.pixels().begin(), surface.pixels().end()}; }
};

void fill(Surface& s, const Rect& r, std::uint32_t c) { raster::fill(s, Region(s.bounds()), r, c); }
void move(Surface& s, int dx, int dy, int w, int h, int sx, int sy) {
    raster::blit(s, Region(s.bounds()), dx, dy, w, h, sx, sy, raster::Rop::Copy, 0);
}

TEST(DeferredScene, PushesCostNoMoveInMemoryAndShowWhatDrawingAtOnceShows) {
    struct Push {
        const char* name;
        int dx, dy;  // a step of the push: 8 columns or 4 rows
    };
    for (const Push push : {Push{"right", 8, 0}, Push{"left", -8, 0}, Push{"down", 0, 4}, Push{"up", 0, -4}}) {
        SCOPED_TRACE(push.name);
        Display d;
        Truth t;
        for (int n = 0; n < 5; ++n) {
            // The picture from the moving edge on, moved one step; the band it left, black.
            const int e = n * (push.dx ? std::abs(push.dx) : std::abs(push.dy));
            Rect rest{}, band{};
            if (push.dx > 0) rest = {e, 0, kW - 8, kH}, band = {e, 0, e + 8, kH};
            if (push.dx < 0) rest = {8, 0, kW - e, kH}, band = {kW - e - 8, 0, kW - e, kH};
            if (push.dy > 0) rest = {0, e, kW, kH - 4}, band = {0, e, kW, e + 4};
            if (push.dy < 0) rest = {0, 4, kW, kH - e}, band = {0, kH - e - 4, kW, kH - e};
            for (Surface* s : {&d.surface, &t.surface}) {
                move(*s, rest.left + push.dx, rest.top + push.dy, rest.width(), rest.height(), rest.left, rest.top);
                fill(*s, band, 0);
            }
            d.present();
            ASSERT_EQ(d.window, t.pixels()) << "step " << n;
        }
        // One read of the window's picture, and no pixel of it moved in memory since.
        EXPECT_EQ(d.reads, 1);
        EXPECT_EQ(d.pixels, pattern());
        ASSERT_NE(d.surface.scene(), nullptr);
        EXPECT_LE(d.surface.scene()->pieces().size(), 2u);
        // Reading the pixels brings them up to date.
        EXPECT_EQ(std::vector<std::uint32_t>(d.surface.pixels().begin(), d.surface.pixels().end()), t.pixels());
        EXPECT_EQ(d.surface.scene(), nullptr);
    }
}

TEST(DeferredScene, FillsAloneNeverReadTheWindow) {
    Display d;
    Truth t;
    for (Surface* s : {&d.surface, &t.surface}) {
        fill(*s, {3, 3, 40, 4}, 0);
        fill(*s, {10, 0, 12, kH}, 0x123456);
    }
    d.present();
    EXPECT_EQ(d.window, t.pixels());
    EXPECT_EQ(d.reads, 0);
    // The whole screen black: the window's picture is not needed any more.
    for (Surface* s : {&d.surface, &t.surface}) fill(*s, s->bounds(), 0);
    ASSERT_NE(d.surface.scene(), nullptr);
    EXPECT_FALSE(d.surface.scene()->has_shown());
    d.present();
    EXPECT_EQ(d.window, t.pixels());
    EXPECT_EQ(std::vector<std::uint32_t>(d.surface.pixels().begin(), d.surface.pixels().end()), t.pixels());
    EXPECT_EQ(d.reads, 0);
    // Up to date again, a whole screen's fill (the clock's clearing) is the display's once more.
    for (Surface* s : {&d.surface, &t.surface}) fill(*s, s->bounds(), 0x0000FF);
    EXPECT_NE(d.surface.scene(), nullptr);
    d.present();
    EXPECT_EQ(d.window, t.pixels());
    EXPECT_EQ(d.surface.at(5, 5), 0x0000FFu);
}

TEST(DeferredScene, ARefusedReadLeavesTheWindowsPartBlack) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kW) * kH, 0x777777);
    Surface s(kW, kH, pixels);
    s.defer_from_window([] { return false; });
    fill(s, {0, 0, 8, 8}, 0xABCDEF);
    EXPECT_EQ(s.at(1, 1), 0xABCDEFu);
    EXPECT_EQ(s.at(20, 20), 0u);
}

// Random mixes of what the intros do, and of what reads the pixels between (text, the
// block shuffles' other operations), against drawing at once.
TEST(DeferredScene, RandomStepsMatchDrawingAtOnce) {
    std::mt19937 rng(20261221);
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int run = 0; run < 300; ++run) {
        Display d;
        Truth t;
        for (int step = 0; step < 40; ++step) {
            const int kind = between(0, 9);
            if (kind <= 3) {
                // A melt's strip: columns moved down by 1 to 8, black above.
                const int drop = between(1, 8), a = between(0, kW), b = between(0, kW);
                const int x1 = std::min(a, b), x2 = std::max(a, b);
                for (Surface* s : {&d.surface, &t.surface}) {
                    move(*s, x1, drop, x2 - x1, kH - drop, x1, 0);
                    fill(*s, {x1, 0, x2, drop}, 0);
                }
            } else if (kind <= 6) {
                // A move of any size in any direction, on the surface.
                const int w = between(1, kW), h = between(1, kH);
                const int sx = between(0, kW - w), sy = between(0, kH - h);
                const int dx = between(0, kW - w), dy = between(0, kH - h);
                for (Surface* s : {&d.surface, &t.surface}) move(*s, dx, dy, w, h, sx, sy);
            } else if (kind == 7) {
                const Rect r{between(0, kW), between(0, kH), between(0, kW), between(0, kH)};
                const auto c = static_cast<std::uint32_t>(between(0, 0xFFFFFF));
                for (Surface* s : {&d.surface, &t.surface}) fill(*s, r, c);
            } else if (kind == 8) {
                // Something that draws into the pixels themselves.
                const int x = between(0, kW - 1), y = between(0, kH - 1);
                for (Surface* s : {&d.surface, &t.surface}) {
                    s->row(y)[x] ^= 0x00FF00;
                    s->mark_dirty({x, y, x + 1, y + 1});
                }
            } else {
                d.present();
                ASSERT_EQ(d.window, t.pixels()) << "run " << run << " step " << step;
            }
        }
        d.present();
        ASSERT_EQ(d.window, t.pixels()) << "run " << run;
        ASSERT_EQ(std::vector<std::uint32_t>(d.surface.pixels().begin(), d.surface.pixels().end()), t.pixels()) << "run " << run;
        EXPECT_LE(d.reads, 1);
    }
}

}  // namespace
