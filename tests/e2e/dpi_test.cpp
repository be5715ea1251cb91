// The screen's logical resolution: OLVENAR_DPI sets it, and a font that asks for no height
// keeps its size on the glass, while one sized in pixels keeps its pixels.
#include <gtest/gtest.h>

#include <algorithm>

#include "harness.h"

namespace e2e {
namespace {

constexpr int W = 640;
constexpr int H = 480;

// The height of the ink of the clock's first copy: the first tick clears the screen and
// draws one time.
int first_clock_height(const std::string& font_settings, const std::string& dpi) {
    TempDir dir;
    write_file(dir / "control.ini", "[Screen Saver.Olvenar]\nintroType=-3\n[Screen Saver.Olvenar Dad4]\nSpeed=1000\n" +
                                        font_settings);
    const RunResult r = run_headless({"--screen", "640x480", "--profile-dir", dir.path().string(), "--shot",
                                      "1500:" + (dir / "tick.png").string(), "--stop-after", "1600", "/s"},
                                     {"OLVENAR_DPI=" + dpi});
    EXPECT_EQ(r.exit_code, 124) << r.err;
    const auto shot = read_picture(dir / "tick.png");
    if (!shot) return -1;
    int top = H, bottom = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (shot->at(x, y) != 0) {
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
    return bottom - top;
}

TEST(Dpi, TheDefaultFontKeepsItsSizeOnTheGlassAndPixelSizesKeepTheirPixels) {
    const int plain96 = first_clock_height("", "96");
    ASSERT_GT(plain96, 4);
    // An unset OLVENAR_DPI is the classic 96.
    EXPECT_EQ(first_clock_height("", ""), plain96);
    const int plain192 = first_clock_height("", "192");
    EXPECT_NEAR(plain192, 2 * plain96, 2);

    const int pixels96 = first_clock_height("FontHeight=-40\n", "96");
    ASSERT_GT(pixels96, 20);
    EXPECT_EQ(first_clock_height("FontHeight=-40\n", "192"), pixels96);
}

TEST(Dpi, AWrongValueIsRefusedInOneLine) {
    for (const std::string bad : {"0", "12", "2000", "96dpi", "abc", "-96"}) {
        TempDir dir;
        const RunResult r = run_headless({"--profile-dir", dir.path().string(), "--stop-after", "100", "/s"},
                                         {"OLVENAR_DPI=" + bad});
        EXPECT_EQ(r.exit_code, 2) << bad;
        EXPECT_NE(r.err.find("OLVENAR_DPI"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

}  // namespace
}  // namespace e2e
