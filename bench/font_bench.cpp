/*
 * Times drawing and measuring a five-character string, with no window or backend: the text goes
 * straight into a Surface in memory. Each benchmark opens its own library and font, and skips with
 * an error if either is missing.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "gdi/font.h"

namespace {

std::unique_ptr<plat::Font> clock_font(plat::FontLibrary& library) {
    return library.open({.height = -48, .face = "Liberation Sans"});
}

// The clock's redraw: a few digits, their glyphs long cached, at a new place each time.
void BM_DrawFiveCachedGlyphs(benchmark::State& state) {
    auto library = plat::FontLibrary::create();
    auto font = library ? clock_font(*library) : nullptr;
    if (!font) {
        state.SkipWithError("no font");
        return;
    }
    plat::Surface surface(1920, 1080);
    const plat::Region clip(surface.bounds());
    // Drawn once ahead of the loop to keep the glyphs' first use out of the timing.
    font->draw(surface, clip, 0, 0, "12:34", 0x00FFFFFF);
    int step = 0;
    for (auto _ : state) {
        const int x = (step * 97) % 1800;
        const int y = (step * 61) % 1000;
        font->draw(surface, clip, x, y, "12:34", 0x00C0E0FF);
        benchmark::DoNotOptimize(surface.pixels().data());
        // Emptying the dirty list every 64 draws keeps it from growing all run, at little cost per
        // draw.
        if (++step % 64 == 0) surface.take_dirty();
    }
}
BENCHMARK(BM_DrawFiveCachedGlyphs);

void BM_TextWidth(benchmark::State& state) {
    auto library = plat::FontLibrary::create();
    auto font = library ? clock_font(*library) : nullptr;
    if (!font) {
        state.SkipWithError("no font");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(font->text_width("12:34"));
}
BENCHMARK(BM_TextWidth);

}  // namespace
