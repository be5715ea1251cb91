// Drawing through drawing contexts: what Rectangle, BitBlt and StretchBlt do to the screen,
// and that a window's drawing never lands on a window above it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "virtual_screen.h"

namespace {

// Tests draw through dc in window coordinates and read px in screen coordinates; the two agree
// because the base window starts at the screen's corner.
class Drawing : public ::testing::Test {
protected:
    support::VirtualScreen screen{40, 30};
    plat::Platform* platform = &screen.platform();
    HWND below = screen.window();
    HDC dc = 0;

    void SetUp() override {
        dc = GetDC(below);
        paint_gradient();
    }
    void TearDown() override { ReleaseDC(below, dc); }

    // Written straight to the surface, not through a context. Each pixel gets its own value from 1
    // to 1200, so a copied pixel tells where it came from: (21, 21) holds 21 * 40 + 21 + 1 = 862.
    void paint_gradient() {
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) platform->gdi.screen.row(y)[x] = static_cast<std::uint32_t>(y * 40 + x + 1);
    }
    std::uint32_t px(int x, int y) const { return platform->gdi.screen.at(x, y); }
    // Must stay the same formula as in paint_gradient, since it gives the expected value of an
    // untouched or copied pixel.
    std::uint32_t gradient(int x, int y) const { return static_cast<std::uint32_t>(y * 40 + x + 1); }
};

TEST_F(Drawing, RectangleDrawsTheBorderWithThePenAndTheInsideWithTheBrush) {
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    Rectangle(dc, 2, 3, 6, 8);  // the box [2, 6) x [3, 8)
    EXPECT_EQ(px(2, 3), 0xFF0000u);
    EXPECT_EQ(px(5, 7), 0xFF0000u);
    EXPECT_EQ(px(3, 4), 0x0000FFu);
    EXPECT_EQ(px(6, 4), gradient(6, 4)) << "the right edge is not part of the box";
    EXPECT_EQ(px(3, 8), gradient(3, 8)) << "nor the bottom edge";

    LOGBRUSH hollow{BS_HOLLOW, 0, 4};
    HBRUSH none = CreateBrushIndirect(&hollow);
    SelectObject(dc, none);
    Rectangle(dc, 10, 10, 14, 14);
    EXPECT_EQ(px(10, 10), 0xFF0000u);
    EXPECT_EQ(px(11, 11), gradient(11, 11)) << "a hollow brush paints nothing";
    Rectangle(dc, 20, 20, 20, 25);
    // Right lies left of left. Had the sides been swapped, the box would cover columns 15 to 19
    // and the pen would hit (19, 21), the pixel checked below.
    Rectangle(dc, 20, 20, 15, 25);
    EXPECT_EQ(px(19, 21), gradient(19, 21)) << "no width draws nothing";
    // Pen and brush must be out of the context before they are deleted, as GDI does not delete an
    // object that is still selected.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    for (HGDIOBJ o : {pen, brush, none}) EXPECT_TRUE(DeleteObject(o));
    EXPECT_FALSE(DeleteObject(pen)) << "a deleted handle is stale";
}

TEST_F(Drawing, BlocksReadTheirSourceAsItStoodAndMergeWithTheDefaultWhiteBrush) {
    // The target overlaps the source, so copying in plain reading order would read pixels already
    // overwritten. (10, 11) must get the old value of (9, 9).
    BitBlt(dc, 1, 2, 10, 10, dc, 0, 0, SRCCOPY);  // overlapping, down and right
    EXPECT_EQ(px(1, 2), gradient(0, 0));
    EXPECT_EQ(px(10, 11), gradient(9, 9));
    paint_gradient();
    BitBlt(dc, 0, 0, 4, 4, dc, 20, 20, MERGECOPY);
    EXPECT_EQ(px(1, 1), gradient(21, 21)) << "S AND white is S";
    paint_gradient();
    // Source and target are the same pixels, and a value XORed with itself is 0.
    BitBlt(dc, 0, 0, 4, 4, dc, 0, 0, SRCINVERT);
    EXPECT_EQ(px(2, 2), 0u);
    paint_gradient();
    EXPECT_FALSE(BitBlt(dc, 0, 0, 4, 4, dc, 0, 0, 0x00550009)) << "an operation the platform lacks";
    EXPECT_FALSE(BitBlt(dc, 0, 0, 4, 4, dc + 1, 0, 0, SRCCOPY)) << "a stale source context";
    BitBlt(dc, 0, 0, 0, 4, dc, 5, 5, SRCCOPY);
    BitBlt(dc, 0, 0, 4, -1, dc, 5, 5, SRCCOPY);
    StretchBlt(dc, 0, 0, -4, 4, dc, 5, 5, 8, 8, SRCCOPY);
    // The gradient is not repainted after the refused calls, so this one check covers them as well
    // as the empty blocks.
    EXPECT_EQ(px(0, 0), gradient(0, 0)) << "no width or height draws nothing";
    // Each target pixel stands for two source pixels each way; the middle of the first lies 1
    // pixel in, hence (11, 11).
    StretchBlt(dc, 0, 0, 2, 2, dc, 10, 10, 4, 4, SRCCOPY);
    EXPECT_EQ(px(0, 0), gradient(11, 11)) << "the nearest source pixel";
}

TEST_F(Drawing, NothingLandsOnAWindowAbove) {
    const HWND above = screen.make_window(10, 10, 10, 10);
    ASSERT_TRUE(above);
    // The window above gets its own background erase; mark its pixels to tell them apart.
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 20; ++x) platform->gdi.screen.row(y)[x] = 0xABCDEF;
    HDC low = GetDC(below);
    const RECT all{0, 0, 40, 30};
    FillRect(low, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The source takes in part of the marked square, so the copies may carry marks outside it:
    // (16, 16) goes to (21, 21).
    BitBlt(low, 5, 5, 20, 20, low, 0, 0, SRCCOPY);
    StretchBlt(low, 0, 0, 40, 30, low, 1, 1, 30, 20, SRCCOPY);
    SelectObject(low, CreateSolidBrush(RGB(1, 2, 3)));
    // Fills the whole window last, covering any marks the copies carried out, so that the check
    // outside the square holds.
    Rectangle(low, 0, 0, 40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 10 && x < 20 && y >= 10 && y < 20;
            if (inside) EXPECT_EQ(px(x, y), 0xABCDEFu) << x << "," << y;
            else EXPECT_NE(px(x, y), 0xABCDEFu) << x << "," << y;
        }
    // SelectObject hands back the brush made above, now out of the context and free to be deleted.
    DeleteObject(SelectObject(low, GetStockObject(WHITE_BRUSH)));
    ReleaseDC(below, low);
}

}  // namespace
