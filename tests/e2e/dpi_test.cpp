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

// The configure dialog's look, measured on its picture: the modal frame's width, the caption
// bar's height, whether the caption's text keeps clear of the bar's top and bottom rows, and
// the check box's side.
struct DialogLook {
    int frame = 0;
    int caption = 0;
    bool caption_text_whole = false;
    int check_box = 0;
};

constexpr std::uint32_t kNavy = 0x000080;
constexpr std::uint32_t kBlack = 0x000000;

int run_of(const Picture& p, int x, int y, int dx, int dy, std::uint32_t colour) {
    int n = 0;
    while (x >= 0 && y >= 0 && x < p.width && y < p.height && p.at(x, y) == colour) {
        ++n;
        x += dx;
        y += dy;
    }
    return n;
}

DialogLook configure_look(const std::string& dpi, int width, int height) {
    TempDir dir;
    write_file(dir / "control.ini", "[Screen Saver.Olvenar Dad4]\nPWProtected=0\n");
    const RunResult r = run_headless({"--screen", std::to_string(width) + "x" + std::to_string(height), "--profile-dir",
                                      dir.path().string(), "--shot", "500:" + (dir / "dialog.png").string(),
                                      "--stop-after", "600", "/c"},
                                     {"OLVENAR_DPI=" + dpi});
    EXPECT_EQ(r.exit_code, 124) << r.err;
    DialogLook look;
    const auto shot = read_picture(dir / "dialog.png");
    if (!shot) return look;
    const Picture& p = *shot;
    // The dialog's top-left corner: the first black pixel on the diagonal from the screen's.
    int left = 0;
    while (left < p.width && left < p.height && p.at(left, left) != kBlack) ++left;
    int top = left;
    while (top > 0 && p.at(left, top - 1) == kBlack) --top;
    while (left > 0 && p.at(left - 1, top) == kBlack) --left;
    // The modal frame, across a row well below the caption: black, navy, black.
    const int row = top + p.height / 3;
    const int outer = run_of(p, left, row, 1, 0, kBlack);
    const int band = run_of(p, left + outer, row, 1, 0, kNavy);
    const int inner = run_of(p, left + outer + band, row, 1, 0, kBlack);
    look.frame = outer + band + inner;
    // The caption: down a column just right of the system-menu box, the second navy run.
    int x = left + look.frame;
    while (x < p.width && p.at(x, top + look.frame) != kNavy) ++x;
    x += 2;
    int y = top + run_of(p, x, top, 0, 1, kBlack);
    y += run_of(p, x, y, 0, 1, kNavy);
    y += run_of(p, x, y, 0, 1, kBlack);
    look.caption = run_of(p, x, y, 0, 1, kNavy);
    bool edges_clear = true, ink = false;
    for (int cx = x; cx < p.width && p.at(cx, y) == kNavy; ++cx) {
        edges_clear = edges_clear && p.at(cx, y + look.caption - 1) == kNavy;
        for (int cy = y + 1; cy < y + look.caption - 1; ++cy) ink = ink || p.at(cx, cy) != kNavy;
    }
    for (int cx = x; cx < p.width && p.at(cx, y + look.caption - 1) == kNavy; ++cx)
        edges_clear = edges_clear && p.at(cx, y) == kNavy;
    look.caption_text_whole = edges_clear && ink;
    // The check box: the first black square below the caption, its sides of one length.
    for (int sy = y + look.caption; sy < p.height && !look.check_box; ++sy)
        for (int sx = left + look.frame; sx < p.width && !look.check_box; ++sx) {
            if (p.at(sx, sy) != kBlack || (sx > 0 && p.at(sx - 1, sy) == kBlack) || p.at(sx, sy - 1) == kBlack) continue;
            const int across = run_of(p, sx, sy, 1, 0, kBlack);
            const int down = run_of(p, sx, sy, 0, 1, kBlack);
            if (across == down && across >= 8 && across <= 60 &&
                run_of(p, sx + across - 1, sy, 0, 1, kBlack) == across && p.at(sx + across / 2, sy + across / 2) != kBlack)
                look.check_box = across;
        }
    return look;
}

TEST(Dpi, At192TheCaptionFrameAndCheckBoxAreTwiceTheirSizeAt96AndTheCaptionsTextIsWhole) {
    const DialogLook at96 = configure_look("96", 400, 300);
    const DialogLook at192 = configure_look("192", 800, 600);
    ASSERT_GT(at96.frame, 0);
    ASSERT_GT(at96.caption, 10);
    ASSERT_GT(at96.check_box, 8);
    EXPECT_TRUE(at96.caption_text_whole);
    EXPECT_NEAR(at192.frame, 2 * at96.frame, 1);
    EXPECT_NEAR(at192.caption, 2 * at96.caption, 1);
    EXPECT_NEAR(at192.check_box, 2 * at96.check_box, 1);
    EXPECT_TRUE(at192.caption_text_whole);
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
