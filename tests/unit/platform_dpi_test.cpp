// Dialogs at the screen's logical resolution: an 8-point dialog at 192 dpi comes out twice
// the size in pixels of the same dialog at 96, so the same size on the glass.
#include <gtest/gtest.h>

#include <cstdlib>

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
    int unit_height = 0;  // the dialog font's vertical base unit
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
    ReleaseDC(d, dc);
    m.unit_height = plat::dialog::find_dialog(d)->units.y;
    GetClientRect(d, &m.client);
    DestroyWindow(d);
    return m;
}

TEST(DialogsAtTheScreensResolution, TwiceTheDotsPerInchMakeTwiceThePixels) {
    const Measured at96 = measure(96);
    const Measured at192 = measure(192);
    EXPECT_EQ(at96.logical_dpi, 96);
    EXPECT_EQ(at192.logical_dpi, 192);
    ASSERT_GT(at96.unit_height, 8);
    // 8 points are 10.7 pixels at 96 and 21.3 at 192, which the font rounds to 11 and 21: the
    // font's units, and the dialog's sides measured in them, come within a tenth of twice.
    EXPECT_LE(std::abs(at192.unit_height - 2 * at96.unit_height), 2);
    EXPECT_NEAR(at192.client.right, 2 * at96.client.right, at96.client.right / 5);
    EXPECT_NEAR(at192.client.bottom, 2 * at96.client.bottom, at96.client.bottom / 5);
}

}  // namespace
