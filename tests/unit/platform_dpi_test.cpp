// Dialogs at the screen's logical resolution: an 8-point dialog at 192 dpi comes out exactly
// twice the size in pixels of the same dialog at 96, so the same size on the glass.
#include <gtest/gtest.h>

#include "user/dialog/dialog_manager.h"
#include "virtual_screen.h"

namespace {

const plat::DialogResource kDialogs[] = {
    {10, 8, 16, 140, 44, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, "Probe", "Arial", 8, {}},
};
const plat::ResourceTable kFixture{{}, {}, kDialogs, {}};

BOOL probe(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

struct Measured {
    int logical_dpi = 0;
    int font_height = 0;  // the dialog font's cell
    RECT client{};
};

Measured measure(int dpi) {
    support::VirtualScreen screen(1280, 960, "/nonexistent", dpi);
    const HINSTANCE instance = screen.platform().kernel.modules.instance_of(kFixture);
    const HWND d = plat::dialog::make_dialog(instance, MAKEINTRESOURCE(10), screen.window(), probe, 0);
    Measured m;
    if (!d) return m;
    const HDC dc = GetDC(d);
    m.logical_dpi = GetDeviceCaps(dc, LOGPIXELSY);
    SelectObject(dc, static_cast<HFONT>(SendMessage(d, WM_GETFONT, 0, 0)));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    m.font_height = tm.tmHeight;
    ReleaseDC(d, dc);
    GetClientRect(d, &m.client);
    DestroyWindow(d);
    return m;
}

TEST(DialogsAtTheScreensResolution, TwiceTheDotsPerInchMakeTwiceThePixels) {
    const Measured at96 = measure(96);
    const Measured at192 = measure(192);
    EXPECT_EQ(at96.logical_dpi, 96);
    EXPECT_EQ(at192.logical_dpi, 192);
    ASSERT_GT(at96.font_height, 8);
    // The layout is made at 96 dpi and grown: the text's cell and the dialog's sides are
    // exactly twice, not the font's own rounding of 8 points at each resolution.
    EXPECT_EQ(at192.font_height, 2 * at96.font_height);
    EXPECT_EQ(at192.client.right, 2 * at96.client.right);
    EXPECT_EQ(at192.client.bottom, 2 * at96.client.bottom);
}

}  // namespace
