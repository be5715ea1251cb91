// The real keyboard's keys in the platform's terms, and the echo of pointer moves.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include "backend/sdl/keymap.h"
#include "backend/x11/x11_keymap.h"
#include "backend/x11/warp_filter.h"

namespace plat {
namespace {

// One row for virtual_key(): the key as the layout names it, its physical place, the Num Lock
// state and the code expected. Key and place differ where the layout moves a key, as in the row
// with SDLK_z at the place of Y, which expects 'Z': for such a letter the layout decides, not the
// place.
struct KeyCase {
    SDL_Keycode key;
    SDL_Scancode place;
    bool num_lock;
    unsigned vk;
};

// It has no state of its own and only carries the row. The suite name ties the test body to its
// rows, so all three must use the same one.
class VirtualKey : public ::testing::TestWithParam<KeyCase> {};

// No name generator is given, so a failing row shows up by its index, as in Keys/VirtualKey.Maps/1
// for the second one. Rows put in the middle renumber those after them.
TEST_P(VirtualKey, Maps) {
    EXPECT_EQ(virtual_key(GetParam().key, GetParam().place, GetParam().num_lock), GetParam().vk);
}

// The keypad rows come in pairs where Num Lock matters: keypad 7 is 0x67 with it and 0x24 without,
// while Enter is 0x0D even with it on. Right-hand modifiers expect the code of the key as such,
// not one for the side. Function keys run on without a gap: F1 is 0x70, so F13 is 0x70 + 12 = 0x7C
// and F24 is 0x70 + 23 = 0x87.
INSTANTIATE_TEST_SUITE_P(
    Keys, VirtualKey,
    ::testing::Values(KeyCase{SDLK_a, SDL_SCANCODE_A, false, 'A'}, KeyCase{SDLK_z, SDL_SCANCODE_Y, false, 'Z'},  // German layout
                      KeyCase{SDLK_0, SDL_SCANCODE_0, false, '0'}, KeyCase{SDLK_9, SDL_SCANCODE_9, false, '9'},
                      KeyCase{SDLK_F1, SDL_SCANCODE_F1, false, 0x70}, KeyCase{SDLK_F12, SDL_SCANCODE_F12, false, 0x7B},
                      KeyCase{SDLK_RETURN, SDL_SCANCODE_RETURN, false, 0x0D},
                      KeyCase{SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, false, 0x1B},
                      KeyCase{SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, false, 0x08},
                      KeyCase{SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, false, 0x21},
                      KeyCase{SDLK_INSERT, SDL_SCANCODE_INSERT, false, 0x2D},
                      KeyCase{SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, false, 0x10},
                      KeyCase{SDLK_RCTRL, SDL_SCANCODE_RCTRL, false, 0x11}, KeyCase{SDLK_RALT, SDL_SCANCODE_RALT, false, 0x12},
                      KeyCase{SDLK_KP_7, SDL_SCANCODE_KP_7, true, 0x67}, KeyCase{SDLK_KP_7, SDL_SCANCODE_KP_7, false, 0x24},
                      KeyCase{SDLK_KP_5, SDL_SCANCODE_KP_5, false, 0x0C},
                      KeyCase{SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, false, 0x2E},
                      KeyCase{SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, true, 0x0D},
                      // A letter of another script, and punctuation of another layout, by place.
                      KeyCase{0x0444, SDL_SCANCODE_A, false, 'A'}, KeyCase{0xE4, SDL_SCANCODE_APOSTROPHE, false, 0xDE},
                      KeyCase{SDLK_MINUS, SDL_SCANCODE_MINUS, false, 0xBD},
                      KeyCase{SDLK_F13, SDL_SCANCODE_F13, false, 0x7C}, KeyCase{SDLK_F24, SDL_SCANCODE_F24, false, 0x87},
                      // Keys without a code of their own still come, all with one code.
                      KeyCase{SDLK_AUDIOPLAY, SDL_SCANCODE_AUDIOPLAY, false, 0xFF},
                      KeyCase{SDLK_LGUI, SDL_SCANCODE_LGUI, false, 0xFF},
                      KeyCase{SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, false, 0xFF}));

// One row for control_character(). The expected character is an int so that -1 can stand for "no
// character" beside the real codes.
struct CharCase {
    SDL_Keycode key;
    bool ctrl;
    bool alt;
    int ch;  // -1: none
};

class ControlCharacter : public ::testing::TestWithParam<CharCase> {};

// A negative expectation wants an empty result; otherwise the result must hold exactly the given
// code.
TEST_P(ControlCharacter, IsTypedAsTheClassicDesktopDid) {
    const auto ch = control_character(GetParam().key, GetParam().ctrl, GetParam().alt);
    if (GetParam().ch < 0) {
        // The message is built only when the expectation fails, that is when there is a character,
        // so the dereference never meets an empty result. The cast prints the code instead of the
        // raw control character.
        EXPECT_FALSE(ch) << int(*ch);
    } else {
        // ASSERT, not EXPECT: it leaves the test before the next line dereferences an empty
        // result.
        ASSERT_TRUE(ch);
        EXPECT_EQ(*ch, GetParam().ch);
    }
}

// Ctrl keeps the low five bits of the character: 'a' gives 1, 'z' 26, '[' (0x5B) 27 and ']' (0x5D)
// 29. Alt held as well takes the character away, and a plain letter gives none here. Return and
// Backspace change with Ctrl, from 13 to 10 and from 8 to 127, while Tab loses its character.
INSTANTIATE_TEST_SUITE_P(Keys, ControlCharacter,
                         ::testing::Values(CharCase{SDLK_a, true, false, 1}, CharCase{SDLK_z, true, false, 26},
                                           CharCase{SDLK_a, false, false, -1}, CharCase{SDLK_a, true, true, -1},
                                           CharCase{SDLK_RETURN, false, false, '\r'}, CharCase{SDLK_RETURN, true, false, '\n'},
                                           CharCase{SDLK_BACKSPACE, false, false, 8}, CharCase{SDLK_BACKSPACE, true, false, 127},
                                           CharCase{SDLK_TAB, false, false, 9}, CharCase{SDLK_TAB, true, false, -1},
                                           CharCase{SDLK_ESCAPE, false, false, 27}, CharCase{SDLK_LEFTBRACKET, true, false, 27},
                                           CharCase{SDLK_RIGHTBRACKET, true, false, 29}, CharCase{SDLK_1, true, false, -1},
                                           CharCase{SDLK_DELETE, false, false, -1}));

// The last argument acts as the time. A motion elsewhere must leave the expected echo pending, and
// the match uses it up, so the same position at 7 counts as a real motion again.
TEST(WarpFilter, DropsTheEchoOfAMoveOnce) {
    WarpFilter f;
    f.warped(10, 20, 0);
    EXPECT_FALSE(f.is_echo(11, 20, 5));  // a real motion queued before the echo
    EXPECT_TRUE(f.is_echo(10, 20, 6));
    EXPECT_FALSE(f.is_echo(10, 20, 7));
}

// With two moves pending, the echo of the later one, (2,2), also discards (1,1), so a motion there
// is real. The third move is made at 10 and asked about at 2000, too late to count as its echo.
TEST(WarpFilter, ForgetsEarlierMovesWithTheirEchoAndStaleOnes) {
    WarpFilter f;
    f.warped(1, 1, 0);
    f.warped(2, 2, 0);
    EXPECT_TRUE(f.is_echo(2, 2, 1));
    EXPECT_FALSE(f.is_echo(1, 1, 2));
    f.warped(3, 3, 10);
    EXPECT_FALSE(f.is_echo(3, 3, 2000));  // it moved nothing: no echo ever came
}


// Keys as the guardian hands them on: X keysyms and key codes.
struct XKeyCase {
    // One row for x11_virtual_key(): the key's first keysym, its second one (0 where the row gives
    // none), the key code, Num Lock and the code expected.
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

// The second keysym matters for the keypad: XK_KP_Home with XK_KP_7 is 0x67 under Num Lock and
// 0x24 without. Elsewhere it must not disturb the result: XK_0 with XK_equal stays '0'. Key codes
// decide only where the keysym has no answer, as the Cyrillic letter on code 38, where XK_a sits,
// gives 'A'.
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

// Keypad Enter must behave as Return, and XK_ISO_Left_Tab as Tab. Letters and brackets follow the
// five-bit rule: Ctrl with c gives 3, with the right bracket 0x1D.
TEST(X11ControlCharacter, IsTypedAsTheClassicDesktopDid) {
    EXPECT_EQ(x11_control_character(XK_Return, false, false), '\r');
    EXPECT_EQ(x11_control_character(XK_KP_Enter, true, false), '\n');
    EXPECT_EQ(x11_control_character(XK_BackSpace, false, false), '\b');
    EXPECT_EQ(x11_control_character(XK_BackSpace, true, false), 0x7F);
    EXPECT_EQ(x11_control_character(XK_ISO_Left_Tab, false, false), '\t');
    EXPECT_EQ(x11_control_character(XK_c, true, false), 3);
    EXPECT_EQ(x11_control_character(XK_bracketright, true, false), 0x1D);
    EXPECT_FALSE(x11_control_character(XK_Tab, true, false));
    EXPECT_FALSE(x11_control_character(XK_Return, false, true)) << "none while Alt is held";
    EXPECT_FALSE(x11_control_character(XK_a, false, false));
}

}  // namespace
}  // namespace plat
