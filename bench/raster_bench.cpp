// The raster paths against the plainest way to move the same bytes (memset, memmove) and
// against pixman. pixman reads overlapping source and destination wrongly when the destination
// lies below or right of the source, so its runs use separate buffers: a speed yardstick only.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <random>
#include <vector>

#include "gdi/raster.h"

namespace {

using plat::Rect;
using plat::Region;
using plat::Surface;
namespace raster = plat::raster;

constexpr int kBlock = 128;

int width_of(const benchmark::State& state) { return static_cast<int>(state.range(0)); }
int height_of(const benchmark::State& state) { return static_cast<int>(state.range(1)); }

// pixels_per_op counts the pixels written by one iteration, at 4 bytes each: a full 1920x1080
// screen counts as 8,294,400 bytes.
void set_bytes(benchmark::State& state, long long pixels_per_op) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * pixels_per_op * 4);
}

// The fixed seed gives every benchmark and every run the same noise for a given size.
Surface noisy_surface(int w, int h) {
    Surface s(w, h);
    std::mt19937 rng(1);
    for (std::uint32_t& p : s.pixels()) p = static_cast<std::uint32_t>(rng());
    return s;
}

void fill_full_screen(benchmark::State& state, std::uint32_t colour) {
    const int w = width_of(state), h = height_of(state);
    Surface s(w, h);
    const Region clip(s.bounds());
    for (auto _ : state) {
        raster::fill(s, clip, s.bounds(), colour);
        // Taking the dirty list in each iteration keeps it from growing over the run; its cost is
        // part of the measured time.
        benchmark::DoNotOptimize(s.take_dirty());
    }
    set_bytes(state, static_cast<long long>(w) * h);
}

void BM_FillFullScreen(benchmark::State& state) { fill_full_screen(state, 0x00336699u); }
// Black is timed apart because its four bytes are equal, a pattern memset can write, while those
// of 0x00336699 differ.
void BM_FillFullScreenBlack(benchmark::State& state) { fill_full_screen(state, 0); }

void BM_MemsetFullScreen(benchmark::State& state) {
    const int w = width_of(state), h = height_of(state);
    plat::Pixels buf(static_cast<std::size_t>(w) * h);
    for (auto _ : state) {
        std::memset(buf.data(), 0x33, buf.size() * sizeof buf[0]);
        benchmark::ClobberMemory();
    }
    set_bytes(state, static_cast<long long>(w) * h);
}

// The whole screen but four rows moved down four rows, overlapping.
void BM_PushStep(benchmark::State& state) {
    const int w = width_of(state), h = height_of(state);
    Surface s = noisy_surface(w, h);
    const Region clip(s.bounds());
    for (auto _ : state) {
        // At 1080 rows, rows 0 to 1075 go to rows 4 to 1079. A plain copy from the top down would
        // overwrite row 4 before reading it and so repeat the first four rows.
        raster::blit(s, clip, 0, 4, w, h - 4, 0, 0, raster::Rop::Copy, 0);
        benchmark::DoNotOptimize(s.take_dirty());
    }
    set_bytes(state, static_cast<long long>(w) * (h - 4));
}

void BM_MemmoveSameBytes(benchmark::State& state) {
    const int w = width_of(state), h = height_of(state);
    plat::Pixels buf(static_cast<std::size_t>(w) * h);
    // Counted in pixels, not bytes: four rows of 1920 are 7680 elements. Only the length given to
    // memmove is turned into bytes. Whole rows lie end to end, so one call moves them all.
    const std::size_t shift = static_cast<std::size_t>(w) * 4;
    for (auto _ : state) {
        std::memmove(buf.data() + shift, buf.data(), (buf.size() - shift) * sizeof buf[0]);
        benchmark::ClobberMemory();
    }
    set_bytes(state, static_cast<long long>(w) * (h - 4));
}

// Pairs of block positions that do not overlap, cycled through by the block benchmarks.
struct Move {
    int sx, sy, dx, dy;
};
// The seed is fixed, so for a given size the rop runs and the pixman runs go through the same
// moves. Both ends of the distributions are included: at width 1920 the largest x is 1792, and
// that block ends exactly at the screen's edge.
std::vector<Move> block_moves(int w, int h) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> x(0, w - kBlock), y(0, h - kBlock);
    std::vector<Move> moves;
    // Overlapping pairs are drawn again until 256 are found, so the surface needs room for two
    // blocks side by side or one above the other; otherwise this never ends.
    while (moves.size() < 256) {
        const Move m{x(rng), y(rng), x(rng), y(rng)};
        const Rect from{m.sx, m.sy, m.sx + kBlock, m.sy + kBlock};
        // Shifting the source by the distance moved gives the destination. A move from (0, 0) to
        // (100, 100) leaves a 28x28 overlap and is dropped.
        if (intersect(from, from.offset(m.dx - m.sx, m.dy - m.sy)).empty()) moves.push_back(m);
    }
    return moves;
}

void BM_BlockShuffle(benchmark::State& state) {
    const int w = width_of(state), h = height_of(state);
    // The third argument is the Rop as a number, put there by screens_and_rops.
    const auto rop = static_cast<raster::Rop>(state.range(2));
    Surface s = noisy_surface(w, h);
    const Region clip(s.bounds());
    const std::vector<Move> moves = block_moves(w, h);
    std::size_t i = 0;
    for (auto _ : state) {
        const Move& m = moves[i++ % moves.size()];
        raster::blit(s, clip, m.dx, m.dy, kBlock, kBlock, m.sx, m.sy, rop, 0);
        benchmark::DoNotOptimize(s.take_dirty());
    }
    set_bytes(state, kBlock * kBlock);
}

void BM_PixmanBltBlock(benchmark::State& state) {
    const int w = width_of(state), h = height_of(state);
    Surface src = noisy_surface(w, h);
    Surface dst(w, h);
    const std::vector<Move> moves = block_moves(w, h);
    std::size_t i = 0;
    for (auto _ : state) {
        const Move& m = moves[i++ % moves.size()];
        // Both strides are in 32-bit units here, hence w and not w * 4.
        pixman_blt(src.pixels().data(), dst.pixels().data(), w, w, 32, 32, m.sx, m.sy, m.dx, m.dy, kBlock, kBlock);
        benchmark::ClobberMemory();
    }
    set_bytes(state, kBlock * kBlock);
}

// The whole screen but a pixel shrunk onto itself 32 pixels in from each edge.
void BM_ShrinkStep(benchmark::State& state) {
    const int w = width_of(state), h = height_of(state);
    Surface s = noisy_surface(w, h);
    const Region clip(s.bounds());
    for (auto _ : state) {
        // At width 1920, source columns 0 to 1918 shrink into columns 32 to 1886, which is 32 in
        // from either end of the source.
        raster::stretch(s, clip, 32, 32, w - 65, h - 65, 0, 0, w - 1, h - 1);
        benchmark::DoNotOptimize(s.take_dirty());
    }
    set_bytes(state, static_cast<long long>(w - 65) * (h - 65));
}

void BM_PixmanScaleNearest(benchmark::State& state) {
    const int w = width_of(state), h = height_of(state);
    Surface src = noisy_surface(w, h);
    Surface dst(w, h);
    const int stride = w * 4;
    // The images use the surfaces' pixels in place, so src and dst must outlive them. Strides are
    // in bytes here, unlike those of pixman_blt.
    pixman_image_t* from = pixman_image_create_bits(PIXMAN_x8r8g8b8, w, h, src.pixels().data(), stride);
    pixman_image_t* to = pixman_image_create_bits(PIXMAN_x8r8g8b8, w, h, dst.pixels().data(), stride);
    pixman_transform_t scale;
    // pixman's transform leads from destination to source, so a shrink needs a factor above 1: at
    // 1920x1080 it is 1919 / 1855, about 1.034, across and 1079 / 1015, about 1.063, down.
    pixman_transform_init_scale(&scale, pixman_double_to_fixed((w - 1.0) / (w - 65)),
                                pixman_double_to_fixed((h - 1.0) / (h - 65)));
    pixman_image_set_transform(from, &scale);
    pixman_image_set_filter(from, PIXMAN_FILTER_NEAREST, nullptr, 0);
    for (auto _ : state) {
        // The offset of 32 is the destination's alone; the source is sampled from its own origin.
        pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 32, 32, w - 65, h - 65);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(to);
    pixman_image_unref(from);
    set_bytes(state, static_cast<long long>(w - 65) * (h - 65));
}

void screens(benchmark::internal::Benchmark* b) { b->Args({1920, 1080})->Args({3840, 2160}); }
// Each rop runs at both sizes, four runs in all. It is cast because Args takes integers.
void screens_and_rops(benchmark::internal::Benchmark* b) {
    for (const auto rop : {raster::Rop::Copy, raster::Rop::Xor}) {
        b->Args({1920, 1080, static_cast<long long>(rop)});
        b->Args({3840, 2160, static_cast<long long>(rop)});
    }
}

BENCHMARK(BM_FillFullScreen)->Apply(screens);
BENCHMARK(BM_FillFullScreenBlack)->Apply(screens);
BENCHMARK(BM_MemsetFullScreen)->Apply(screens);
BENCHMARK(BM_PushStep)->Apply(screens);
BENCHMARK(BM_MemmoveSameBytes)->Apply(screens);
BENCHMARK(BM_BlockShuffle)->Apply(screens_and_rops);
// It has no rop argument since it only copies, so its speed belongs beside the Rop::Copy runs of
// BM_BlockShuffle.
BENCHMARK(BM_PixmanBltBlock)->Apply(screens);
BENCHMARK(BM_ShrinkStep)->Apply(screens);
BENCHMARK(BM_PixmanScaleNearest)->Apply(screens);

}  // namespace
