// The clock face's costs at 1920x1080, through the platform's calls as the program makes
// them: a full-screen FillRect beside memset of the same bytes, a five-glyph DrawText, and a
// whole clock tick that adds one copy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "clock/clock.h"
#include "geometry/surface.h"
#include "virtual_screen.h"

namespace {

struct Screen : support::VirtualScreen {
    Screen() : VirtualScreen(1920, 1080) {}
};

void BM_FillRectFullScreen(benchmark::State& state) {
    Screen s;
    HDC dc = GetDC(s.window());
    const RECT all{0, 0, 1920, 1080};
    for (auto _ : state) {
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        benchmark::ClobberMemory();
        s.platform().gdi.screen.take_dirty();
    }
    ReleaseDC(s.window(), dc);
    state.SetBytesProcessed(state.iterations() * 1920LL * 1080 * 4);
}
BENCHMARK(BM_FillRectFullScreen);

void BM_MemsetFullScreenBytes(benchmark::State& state) {
    plat::Pixels pixels(1920 * 1080);
    for (auto _ : state) {
        std::memset(pixels.data(), 0, pixels.size() * 4);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 1920LL * 1080 * 4);
}
BENCHMARK(BM_MemsetFullScreenBytes);

void BM_DrawTextFiveCachedGlyphs(benchmark::State& state) {
    Screen s;
    LOGFONT lf{};
    lf.lfHeight = -48;
    std::strcpy(lf.lfFaceName, "Arial");
    HFONT font = CreateFontIndirect(&lf);
    HDC dc = GetDC(s.window());
    SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 200, 0));
    short x = 0;
    for (auto _ : state) {
        RECT box{x, 300, static_cast<short>(x + 140), 360};
        DrawText(dc, "12:34", 5, &box, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
        x = static_cast<short>((x + 97) % 1700);
        s.platform().gdi.screen.take_dirty();
    }
    ReleaseDC(s.window(), dc);
    DeleteObject(font);
}
BENCHMARK(BM_DrawTextFiveCachedGlyphs);

// One tick of the clock face that adds a copy of the same minute's text.
void BM_ClockTickAddingACopy(benchmark::State& state) {
    Screen s;
    DrawClockTick(s.window());  // the first tick clears the screen and measures the text
    for (auto _ : state) {
        DrawClockTick(s.window());
        s.platform().gdi.screen.take_dirty();
    }
}
BENCHMARK(BM_ClockTickAddingACopy);

}  // namespace
