// The X keyboard's keys in the platform's terms, and the echo of pointer moves.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "backend/x11/x11_keymap.h"
#include "backend/x11/warp_filter.h"

namespace plat {
namespace {

TEST(WarpFilter, DropsTheEchoOfAMoveOnce) {
    WarpFilter f;
    f.warped(10, 20, 0);
    EXPECT_FALSE(f.is_echo(11, 20, 5));  // a real motion queued before the echo
    EXPECT_TRUE(f.is_echo(10, 20, 6));
    EXPECT_FALSE(f.is_echo(10, 20, 7));
}

TEST(WarpFilter, ForgetsEarlierMovesWithTheirEchoAndStaleOnes) {
    WarpFilter f;
    f.warped(1, 1, 0);
    f.warped(2, 2, 0);
    EXPECT_TRUE(f.is_echo(2, 2, 1));
    EXPECT_FALSE(f.is_echo(1, 1, 2));
    f.warped(3, 3, 10);
    EXPECT_FALSE(f.is_echo(3, 3, 2000));  // it moved nothing: no echo ever came
}

// Keys as X reports them: keysyms and key codes.
struct XKeyCase {
    unsigned long base;
    unsigned long keypad;
    unsigned keycode;
    bool num_lock;
    unsigned vk;
};

class X11VirtualKey : public ::testing::TestWithParam<XKeyCase> {};

TEST_P(X11VirtualKey, Maps) {
    const XKeyCase& c = GetParam();
    EXPECT_EQ(x11_virtual_key(c.base, c.keypad, c.keycode, c.num_lock), c.vk);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, X11VirtualKey,
    ::testing::Values(XKeyCase{XK_a, XK_A, 38, false, 'A'}, XKeyCase{XK_z, XK_Z, 29, false, 'Z'},  // German layout
                      XKeyCase{XK_0, XK_equal, 19, false, '0'}, XKeyCase{XK_F1, 0, 67, false, 0x70},
                      XKeyCase{XK_F13, 0, 191, false, 0x7C}, XKeyCase{XK_Return, 0, 36, false, 0x0D},
                      XKeyCase{XK_ISO_Left_Tab, 0, 23, false, 0x09}, XKeyCase{XK_Prior, 0, 112, false, 0x21},
                      XKeyCase{XK_Alt_R, 0, 108, false, 0x12}, XKeyCase{XK_Control_L, 0, 37, false, 0x11},
                      XKeyCase{XK_KP_Home, XK_KP_7, 79, true, 0x67}, XKeyCase{XK_KP_Home, XK_KP_7, 79, false, 0x24},
                      XKeyCase{XK_KP_Begin, XK_KP_5, 84, false, 0x0C}, XKeyCase{XK_KP_Delete, XK_KP_Separator, 91, false, 0x2E},
                      XKeyCase{XK_KP_Delete, XK_KP_Decimal, 91, true, 0x6E}, XKeyCase{XK_KP_Enter, 0, 104, true, 0x0D},
                      XKeyCase{XK_KP_Add, 0, 86, false, 0x6B},
                      // A letter of another script, and punctuation of another layout, by place.
                      XKeyCase{XK_Cyrillic_ef, XK_Cyrillic_EF, 38, false, 'A'},
                      XKeyCase{XK_adiaeresis, XK_Adiaeresis, 48, false, 0xDE}, XKeyCase{XK_ssharp, XK_question, 20, false, 0xBD},
                      // Keys without a code of their own still come, all with one code.
                      XKeyCase{XK_Super_L, 0, 133, false, 0xFF}, XKeyCase{XK_Menu, 0, 135, false, 0xFF}));

}  // namespace
}  // namespace plat
