// One step of each intro kind through the drawing calls the saver makes (a drawing context,
// pen and brush made and freed, the draw itself) on a full-screen window, beside the same
// bytes moved and set by memmove, memcpy or memset and by pixman's like operations, in the
// same run. pixman_blt reads an overlapping source wrongly when the destination lies below or
// right of it, so its runs use separate buffers: a speed yardstick only.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "backend/headless/headless_backend.h"
#include "geometry/surface.h"
#include "state.h"
#include "win.h"

namespace {

constexpr int kBlock = 128;  // the largest square and block of kinds 2 and 7 to 10

int width_of(const benchmark::State& state) { return static_cast<int>(state.range(0)); }
int height_of(const benchmark::State& state) { return static_cast<int>(state.range(1)); }

void set_bytes(benchmark::State& state, long long pixels_per_step) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * pixels_per_step * 4);
}

plat::HeadlessOptions screen_options(const benchmark::State& state) {
    plat::HeadlessOptions o;
    o.width = width_of(state);
    o.height = height_of(state);
    return o;
}

void fill_noise(std::span<std::uint32_t> pixels) {
    std::mt19937 rng(1);
    for (std::uint32_t& p : pixels) p = static_cast<std::uint32_t>(rng()) & 0xFFFFFF;
}

// The platform on a headless screen of the benchmark's size, noise on it, and a full-screen
// window such as the saver's.
class SaverScreen {
public:
    explicit SaverScreen(const benchmark::State& state)
        : backend_(screen_options(state)), platform_(backend_, std::filesystem::temp_directory_path(), {}) {
        fill_noise(platform_.gdi.screen.pixels());
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.hInstance = platform_.kernel.modules.instance_of(plat::ProgramResources);
        wc.lpszClassName = "IntroBench";
        RegisterClass(&wc);
        window_ = CreateWindowEx(WS_EX_TOPMOST, "IntroBench", "", WS_POPUP | WS_VISIBLE, 0, 0, width_of(state),
                                 height_of(state), 0, 0, platform_.kernel.modules.instance_of(plat::ProgramResources), nullptr);
    }
    HWND window() const { return window_; }
    // Nothing presents here, so the list of what changed is dropped after every step.
    void presented() { benchmark::DoNotOptimize(platform_.gdi.screen.take_dirty()); }

private:
    plat::HeadlessBackend backend_;
    plat::Platform platform_;
    HWND window_ = 0;
};

enum class Tools { None, Outline, Box };

// One step as the saver takes it: borrow a context, make and select the step's pen and brush,
// draw, put everything back.
template <class Draw>
void saver_step(SaverScreen& screen, Tools tools, Draw&& draw) {
    const HDC dc = GetDC(screen.window());
    HPEN pen = 0;
    HBRUSH brush = 0;
    HGDIOBJ old_pen = 0, old_brush = 0;
    if (tools != Tools::None) {
        pen = CreatePen(PS_SOLID, 1, 0);
        const LOGBRUSH hollow{BS_HOLLOW, 0, 4};
        brush = tools == Tools::Outline ? CreateBrushIndirect(&hollow) : CreateSolidBrush(0);
        old_pen = SelectObject(dc, pen);
        old_brush = SelectObject(dc, brush);
    }
    draw(dc);
    if (tools != Tools::None) {
        SelectObject(dc, old_pen);
        SelectObject(dc, old_brush);
        DeleteObject(pen);
        DeleteObject(brush);
    }
    ReleaseDC(screen.window(), dc);
    screen.presented();
}

plat::Pixels noise_buffer(int w, int h) {
    plat::Pixels buf(static_cast<std::size_t>(w) * h);
    fill_noise(buf);
    return buf;
}

// ---- kinds 0 and 1: outlines ----------------------------------------------

void BM_IntroOutlineStep(benchmark::State& state) {
    const int w = width_of(state), h = height_of(state);
    SaverScreen screen(state);
    for (auto _ : state) saver_step(screen, Tools::Outline, [&](HDC dc) { Rectangle(dc, 0, 0, w, h); });
    set_bytes(state, 2LL * (w + h));
}

void BM_IntroBandedOutlinesStep(benchmark::State& state) {
    const int w = width_of(state), h = height_of(state);
    SaverScreen screen(state);
    long long pixels = 0;
    for (int i = 0; w - i >= i && i <= h - i; i += 32) pixels += 2LL * (w - 2 * i + h - 2 * i);
    for (auto _ : state)
        saver_step(screen, Tools::Outline, [&](HDC dc) {
            for (int i = 0; w - i >= i && i <= h - i; i += 32) Rectangle(dc, i, i, w - i, h - i);
        });
    set_bytes(state, pixels);
}

// The same border pixels set with memset: two rows and two columns of the screen.
void BM_IntroMemsetOutline(benchmark::State& state) {
    const int w = width_of(state), h = height_of(state);
    plat::Pixels buf(static_cast<std::size_t>(w) * h, 1);
    for (auto _ : state) {
        std::memset(buf.data(), 0, static_cast<std::size_t>(w) * 4);
        std::memset(buf.data() + static_cast<std::size_t>(h - 1) * w, 0, static_cast<std::size_t>(w) * 4);
        for (int y = 1; y < h - 1; ++y) {
            buf[static_cast<std::size_t>(y) * w] = 0;
            buf[static_cast<std::size_t>(y) * w + w - 1] = 0;
        }
        benchmark::ClobberMemory();
    }
    set_bytes(state, 2LL * (w + h));
}

// ---- kind 2 and the closing fill: black boxes -------------------------------

void BM_IntroSquareStep(benchmark::State& state) {
    const int w = width_of(state), h = height_of(state);
    SaverScreen screen(state);
    for (auto _ : state)
        saver_step(screen, Tools::Box, [&](HDC dc) { Rectangle(dc, w / 3, h / 3, w / 3 + kBlock, h / 3 + kBlock); });
    set_bytes(state, kBlock * kBlock);
}

void BM_IntroBlackFillStep(benchmark::State& state) {
    const int w = width_of(state), h = height_of(state);
    SaverScreen screen(state);
    const RECT client{0, 0, static_cast<std::int16_t>(w), static_cast<std::int16_t>(h)};
    for (auto _ : state)
        saver_step(screen, Tools::None,
                   [&](HDC dc) { FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))); });
    set_bytes(state, static_cast<long long>(w) * h);
}

// range(2) is the side of the box: a square of kind 2, or the whole screen.
void BM_IntroMemsetBox(benchmark::State& state) {
    const int w = width_of(state), h = height_of(state);
    const int side = static_cast<int>(state.range(2));
    const int bw = side ? side : w, bh = side ? side : h;
    plat::Pixels buf(static_cast<std::size_t>(w) * h, 1);
    for (auto _ : state) {
        for (int y = 0; y < bh; ++y) std::memset(buf.data() + static_cast<std::size_t>(y) * w, 0, bw * 4u);
        benchmark::ClobberMemory();
    }
    set_bytes(state, static_cast<long long>(bw) * bh);
}

void BM_IntroPixmanFillBox(benchmark::State& state) {
    const int w = width_of(state), h = height_of(state);
    const int side = static_cast<int>(state.range(2));
    const int bw = side ? side : w, bh = side ? side : h;
    plat::Pixels buf(static_cast<std::size_t>(w) * h, 1);
    for (auto _ : state) {
        pixman_fill(buf.data(), w, 32, 0, 0, bw, bh, 0);
        benchmark::ClobberMemory();
    }
    set_bytes(state, static_cast<long long>(bw) * bh);
}

// ---- kinds 3 to 6: pushes -------------------------------------------------

// range(2) is the kind. Each first step moves the most: the whole screen but one band.
void BM_IntroPushStep(benchmark::State& state) {
    const int w = width_of(state), h = height_of(state);
    const int kind = static_cast<int>(state.range(2));
    SaverScreen screen(state);
    for (auto _ : state)
        saver_step(screen, Tools::Box, [&](HDC dc) {
            switch (kind) {
            case 3:
                BitBlt(dc, 0, 4, w, h - 4, dc, 0, 0, SRCCOPY);
                Rectangle(dc, 0, 0, w, 4);
                break;
            case 4:
                BitBlt(dc, 0, 0, w, h - 4, dc, 0, 4, SRCCOPY);
                Rectangle(dc, 0, h - 4, w, h);
                break;
            case 5:
                BitBlt(dc, 8, 0, w - 8, h, dc, 0, 0, SRCCOPY);
                Rectangle(dc, 0, 0, 8, h);
                break;
            default:
                BitBlt(dc, 0, 0, w - 8, h, dc, 8, 0, SRCCOPY);
                Rectangle(dc, w - 8, 0, w, h);
                break;
            }
        });
    set_bytes(state, kind <= 4 ? static_cast<long long>(w) * (h - 4) : static_cast<long long>(w - 8) * h);
}

// The same work done by the plainest means, in one buffer: the same bytes moved the same way,
// one memmove for a vertical push and one per row for a horizontal one, then the same band
// set black by memset, after the move as the step sets it.
void BM_IntroMemmovePush(benchmark::State& state) {
    const int w = width_of(state), h = height_of(state);
    const int kind = static_cast<int>(state.range(2));
    plat::Pixels buf = noise_buffer(w, h);
    std::uint32_t* p = buf.data();
    const std::size_t row = static_cast<std::size_t>(w);
    for (auto _ : state) {
        switch (kind) {
        case 3:
            std::memmove(p + 4 * row, p, (h - 4) * row * 4);
            std::memset(p, 0, 4 * row * 4);
            break;
        case 4:
            std::memmove(p, p + 4 * row, (h - 4) * row * 4);
            std::memset(p + (h - 4) * row, 0, 4 * row * 4);
            break;
        case 5:
            for (int y = 0; y < h; ++y) std::memmove(p + y * row + 8, p + y * row, (row - 8) * 4);
            for (int y = 0; y < h; ++y) std::memset(p + y * row, 0, 8 * 4);
            break;
        default:
            for (int y = 0; y < h; ++y) std::memmove(p + y * row, p + y * row + 8, (row - 8) * 4);
            for (int y = 0; y < h; ++y) std::memset(p + y * row + row - 8, 0, 8 * 4);
            break;
        }
        benchmark::ClobberMemory();
    }
    set_bytes(state, kind <= 4 ? static_cast<long long>(w) * (h - 4) : static_cast<long long>(w - 8) * h);
}

// pixman's copy between two buffers, and its fill of the band.
void BM_IntroPixmanBltPush(benchmark::State& state) {
    const int w = width_of(state), h = height_of(state);
    const int kind = static_cast<int>(state.range(2));
    plat::Pixels src = noise_buffer(w, h), dst(src.size());
    for (auto _ : state) {
        switch (kind) {
        case 3:
            pixman_blt(src.data(), dst.data(), w, w, 32, 32, 0, 0, 0, 4, w, h - 4);
            pixman_fill(dst.data(), w, 32, 0, 0, w, 4, 0);
            break;
        case 4:
            pixman_blt(src.data(), dst.data(), w, w, 32, 32, 0, 4, 0, 0, w, h - 4);
            pixman_fill(dst.data(), w, 32, 0, h - 4, w, 4, 0);
            break;
        case 5:
            pixman_blt(src.data(), dst.data(), w, w, 32, 32, 0, 0, 8, 0, w - 8, h);
            pixman_fill(dst.data(), w, 32, 0, 0, 8, h, 0);
            break;
        default:
            pixman_blt(src.data(), dst.data(), w, w, 32, 32, 8, 0, 0, 0, w - 8, h);
            pixman_fill(dst.data(), w, 32, w - 8, 0, 8, h, 0);
            break;
        }
        benchmark::ClobberMemory();
    }
    set_bytes(state, kind <= 4 ? static_cast<long long>(w) * (h - 4) : static_cast<long long>(w - 8) * h);
}

// ---- kinds 7 to 10: block shuffles ----------------------------------------

struct Move {
    int sx, sy, dx, dy;
};

// Block moves at the generator's kind of places, cycled through.
std::vector<Move> block_moves(int w, int h) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> x(0, w - kBlock), y(0, h - kBlock);
    std::vector<Move> moves(256);
    for (Move& m : moves) m = {x(rng), y(rng), x(rng), y(rng)};
    return moves;
}

// range(2) is the kind.
void BM_IntroShuffleStep(benchmark::State& state) {
    static constexpr DWORD kRops[] = {SRCCOPY, SRCAND, SRCINVERT, MERGECOPY};
    const int w = width_of(state), h = height_of(state);
    const DWORD rop = kRops[state.range(2) - 7];
    SaverScreen screen(state);
    const std::vector<Move> moves = block_moves(w, h);
    std::size_t i = 0;
    for (auto _ : state) {
        const Move& m = moves[i++ % moves.size()];
        saver_step(screen, Tools::None,
                   [&](HDC dc) { BitBlt(dc, m.dx, m.dy, kBlock, kBlock, dc, m.sx, m.sy, rop); });
    }
    set_bytes(state, kBlock * kBlock);
}

void BM_IntroPixmanBltBlock(benchmark::State& state) {
    const int w = width_of(state), h = height_of(state);
    plat::Pixels src = noise_buffer(w, h), dst(src.size());
    const std::vector<Move> moves = block_moves(w, h);
    std::size_t i = 0;
    for (auto _ : state) {
        const Move& m = moves[i++ % moves.size()];
        pixman_blt(src.data(), dst.data(), w, w, 32, 32, m.sx, m.sy, m.dx, m.dy, kBlock, kBlock);
        benchmark::ClobberMemory();
    }
    set_bytes(state, kBlock * kBlock);
}

void BM_IntroMemcpyBlock(benchmark::State& state) {
    const int w = width_of(state), h = height_of(state);
    plat::Pixels src = noise_buffer(w, h), dst(src.size());
    const std::vector<Move> moves = block_moves(w, h);
    std::size_t i = 0;
    for (auto _ : state) {
        const Move& m = moves[i++ % moves.size()];
        for (int y = 0; y < kBlock; ++y)
            std::memcpy(dst.data() + static_cast<std::size_t>(m.dy + y) * w + m.dx,
                        src.data() + static_cast<std::size_t>(m.sy + y) * w + m.sx, kBlock * 4);
        benchmark::ClobberMemory();
    }
    set_bytes(state, kBlock * kBlock);
}

// ---- kind 11: the shrinking picture -----------------------------------------

// The first step: the whole screen less a pixel stretched 32 pixels in from each side, then
// the 32 outlines of the band.
void BM_IntroShrinkStep(benchmark::State& state) {
    const int w = width_of(state), h = height_of(state);
    SaverScreen screen(state);
    for (auto _ : state)
        saver_step(screen, Tools::Outline, [&](HDC dc) {
            StretchBlt(dc, 32, 32, w - 65, h - 65, dc, 0, 0, w - 1, h - 1, SRCCOPY);
            for (int i = 0; i < 32; ++i) Rectangle(dc, i, i, w - i, h - i);
        });
    set_bytes(state, static_cast<long long>(w - 65) * (h - 65));
}

// The stretch of that step alone.
void BM_IntroShrinkStretch(benchmark::State& state) {
    const int w = width_of(state), h = height_of(state);
    SaverScreen screen(state);
    for (auto _ : state)
        saver_step(screen, Tools::None,
                   [&](HDC dc) { StretchBlt(dc, 32, 32, w - 65, h - 65, dc, 0, 0, w - 1, h - 1, SRCCOPY); });
    set_bytes(state, static_cast<long long>(w - 65) * (h - 65));
}

// The 32 outlines of that step alone.
void BM_IntroShrinkOutlines(benchmark::State& state) {
    const int w = width_of(state), h = height_of(state);
    SaverScreen screen(state);
    for (auto _ : state)
        saver_step(screen, Tools::Outline, [&](HDC dc) {
            for (int i = 0; i < 32; ++i) Rectangle(dc, i, i, w - i, h - i);
        });
    set_bytes(state, 64LL * (w + h));
}

// Its yardstick, pixman's nearest-filter scale of the same sizes, is BM_PixmanScaleNearest
// of the raster benchmarks, in the same run.

// ---- kind 12: melting -------------------------------------------------------

// A strip of half the screen's width, dropped by 4 rows.
constexpr int kDrop = 4;

void BM_IntroMeltStep(benchmark::State& state) {
    const int w = width_of(state), h = height_of(state);
    const int x1 = w / 4, x2 = 3 * w / 4;
    SaverScreen screen(state);
    for (auto _ : state)
        saver_step(screen, Tools::Box, [&](HDC dc) {
            BitBlt(dc, x1, kDrop, x2 - x1, h - kDrop, dc, x1, 0, SRCCOPY);
            Rectangle(dc, x1, 0, x2, kDrop);
        });
    set_bytes(state, static_cast<long long>(x2 - x1) * (h - kDrop));
}

void BM_IntroMemmoveMelt(benchmark::State& state) {
    const int w = width_of(state), h = height_of(state);
    const int x1 = w / 4, x2 = 3 * w / 4;
    plat::Pixels buf = noise_buffer(w, h);
    for (auto _ : state) {
        for (int y = h - 1; y >= kDrop; --y)
            std::memmove(buf.data() + static_cast<std::size_t>(y) * w + x1,
                         buf.data() + static_cast<std::size_t>(y - kDrop) * w + x1, (x2 - x1) * 4u);
        for (int y = 0; y < kDrop; ++y) std::memset(buf.data() + static_cast<std::size_t>(y) * w + x1, 0, (x2 - x1) * 4u);
        benchmark::ClobberMemory();
    }
    set_bytes(state, static_cast<long long>(x2 - x1) * (h - kDrop));
}

void BM_IntroPixmanBltMelt(benchmark::State& state) {
    const int w = width_of(state), h = height_of(state);
    const int x1 = w / 4, x2 = 3 * w / 4;
    plat::Pixels src = noise_buffer(w, h), dst(src.size());
    for (auto _ : state) {
        pixman_blt(src.data(), dst.data(), w, w, 32, 32, x1, 0, x1, kDrop, x2 - x1, h - kDrop);
        pixman_fill(dst.data(), w, 32, x1, 0, x2 - x1, kDrop, 0);
        benchmark::ClobberMemory();
    }
    set_bytes(state, static_cast<long long>(x2 - x1) * (h - kDrop));
}

// ---- sizes ----------------------------------------------------------------

void screens(benchmark::internal::Benchmark* b) { b->Args({1920, 1080})->Args({3840, 2160}); }

template <int First, int Last>
void screens_and_kinds(benchmark::internal::Benchmark* b) {
    for (int kind = First; kind <= Last; ++kind) b->Args({1920, 1080, kind})->Args({3840, 2160, kind});
}

void screens_and_boxes(benchmark::internal::Benchmark* b) {
    for (int side : {kBlock, 0}) b->Args({1920, 1080, side})->Args({3840, 2160, side});
}

BENCHMARK(BM_IntroOutlineStep)->Apply(screens);
BENCHMARK(BM_IntroBandedOutlinesStep)->Apply(screens);
BENCHMARK(BM_IntroMemsetOutline)->Apply(screens);
BENCHMARK(BM_IntroSquareStep)->Apply(screens);
BENCHMARK(BM_IntroBlackFillStep)->Apply(screens);
BENCHMARK(BM_IntroMemsetBox)->Apply(screens_and_boxes);
BENCHMARK(BM_IntroPixmanFillBox)->Apply(screens_and_boxes);
BENCHMARK(BM_IntroPushStep)->Apply(screens_and_kinds<3, 6>);
BENCHMARK(BM_IntroMemmovePush)->Apply(screens_and_kinds<3, 6>);
BENCHMARK(BM_IntroPixmanBltPush)->Apply(screens_and_kinds<3, 6>);
BENCHMARK(BM_IntroShuffleStep)->Apply(screens_and_kinds<7, 10>);
BENCHMARK(BM_IntroPixmanBltBlock)->Apply(screens);
BENCHMARK(BM_IntroMemcpyBlock)->Apply(screens);
BENCHMARK(BM_IntroShrinkStep)->Apply(screens);
BENCHMARK(BM_IntroShrinkStretch)->Apply(screens);
BENCHMARK(BM_IntroShrinkOutlines)->Apply(screens);
BENCHMARK(BM_IntroMeltStep)->Apply(screens);
BENCHMARK(BM_IntroMemmoveMelt)->Apply(screens);
BENCHMARK(BM_IntroPixmanBltMelt)->Apply(screens);

}  // namespace
