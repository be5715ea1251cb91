// MessageBox on a virtual screen, and reading numbers from dialog controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "user/dialog_int.h"
#include "user/window_manager.h"
#include "virtual_screen.h"

namespace {

TEST(DialogItemInt, OnlyPlainDecimalNumbersWithinSixteenBitsAreRead) {
    struct Case {
        const char* text;
        bool is_signed;
        std::optional<int> value;
    };
    // Unsigned fields take 0 to 65535, signed ones -32768 to 32767, and a value just outside is
    // refused, not wrapped. A minus counts only in a signed field, a plus not at all. The
    // twenty-digit number does not even fit in 64 bits and must be refused too.
    const Case cases[] = {
        {"0", false, 0},          {"250", false, 250},       {"65535", false, 65535},  {"65536", false, std::nullopt},
        {" 12  ", false, 12},     {"", false, std::nullopt}, {" ", false, std::nullopt}, {"abc", false, std::nullopt},
        {"12a", false, std::nullopt}, {"a12", false, std::nullopt}, {"1 2", false, std::nullopt},
        {"-5", false, std::nullopt}, {"+5", false, std::nullopt}, {"99999999999999999999", false, std::nullopt},
        {"-5", true, -5},         {"-32768", true, -32768},  {"32767", true, 32767},   {"32768", true, std::nullopt},
        {"-", true, std::nullopt}, {"--1", true, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::parse_item_int(c.text, c.is_signed), c.value) << "'" << c.text << "' " << c.is_signed;
}

// What the filter saw of the box while it was up.
struct Seen {
    std::vector<int> codes;
    std::string caption;
    std::vector<std::string> texts;  // of its controls
    RECT box{};
    RECT text_box{};
    bool icon_shown = false;
    bool owner_enabled = true;
};
// Global because the hook is a plain function without a place for data of its own.
Seen seen;
HWND box_owner = 0;

LRESULT watch(int code, WPARAM, LPARAM lParam) {
    seen.codes.push_back(code);
    // The first message of the box fills in the picture; later ones add only their code. Filled
    // texts mark this as done, so a test that shows several boxes must reset seen before each.
    if (code != MSGF_MESSAGEBOX || !seen.texts.empty()) return 0;
    const HWND box = GetActiveWindow();
    char text[300] = {};
    GetWindowText(box, text, sizeof text);
    seen.caption = text;
    GetWindowRect(box, &seen.box);
    // Without an owner this counts as enabled, since there is no window to ask.
    seen.owner_enabled = !box_owner || IsWindowEnabled(box_owner);
    // The text control is recognised by its wording, so a test that looks at text_box has to start
    // its text with Zeile.
    for (HWND c : plat::find_window(box)->children) {
        GetWindowText(c, text, sizeof text);
        seen.texts.emplace_back(text);
        if ((GetWindowLong(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) seen.icon_shown = IsWindowVisible(c);
        else if (seen.texts.back().find("Zeile") == 0) GetWindowRect(c, &seen.text_box);
    }
    (void)lParam;
    // Zero leaves the message to the box, which still needs the queued keys in order to close.
    return 0;
}

class MessageBoxes : public ::testing::Test {
protected:
    support::VirtualScreen screen{640, 480};
    plat::Platform& platform = screen.platform();
    HWND owner = screen.window();
    FARPROC hook = reinterpret_cast<FARPROC>(watch);

    void SetUp() override {
        seen = {};
        box_owner = owner;
        SetWindowsHook(WH_MSGFILTER, hook);
    }
    void TearDown() override { UnhookWindowsHook(WH_MSGFILTER, hook); }

    // Puts the press, the character if there is one, and the release straight into the input
    // queue. Call it before MessageBox, which returns only once the box is answered.
    void key(WPARAM vk, char ch = 0, bool alt = false) {
        platform.queue.input.push_back({.kind = plat::InputKind::KeyDown, .vk = static_cast<unsigned>(vk), .alt = alt});
        if (ch) platform.queue.input.push_back({.kind = plat::InputKind::Char, .ch = static_cast<unsigned char>(ch), .alt = alt});
        platform.queue.input.push_back({.kind = plat::InputKind::KeyUp, .vk = static_cast<unsigned>(vk), .alt = alt});
    }
};

TEST_F(MessageBoxes, ShowCaptionTextIconAndOkCentredOverADisabledOwner) {
    const std::string text = "Zeile eins\n\nZeile drei";
    key(VK_RETURN, '\r');
    EXPECT_EQ(MessageBox(owner, text.c_str(), "\xC4ndere Kennwort...", MB_OK | MB_ICONHAND), IDOK);
    EXPECT_EQ(seen.caption, "\xC4ndere Kennwort...");
    EXPECT_EQ(seen.texts, (std::vector<std::string>{"OK", text, ""}));  // front to back
    EXPECT_TRUE(seen.icon_shown);
    EXPECT_FALSE(seen.owner_enabled);
    // The box is centred at half of 640 by 480; one pixel is allowed for sides that do not divide
    // evenly.
    EXPECT_NEAR((seen.box.left + seen.box.right) / 2, 320, 1);
    EXPECT_NEAR((seen.box.top + seen.box.bottom) / 2, 240, 1);
    EXPECT_GE(seen.text_box.bottom - seen.text_box.top, 3 * 12) << "three lines, the empty one included";
    // Every message of its loop went to the filters as the message box's.
    EXPECT_EQ(std::count(seen.codes.begin(), seen.codes.end(), MSGF_MESSAGEBOX), static_cast<long>(seen.codes.size()));
    // The owner was disabled while the box was up and must be usable and active again afterwards.
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(MessageBoxes, EnterEscAndCloseEachAnswerOk) {
    for (int way = 0; way < 3; ++way) {
        // Without this, watch would keep the texts of the last box and the check on codes would
        // pass on old entries.
        seen = {};
        if (way == 0) key(VK_RETURN, '\r');
        if (way == 1) key(VK_ESCAPE, 0x1B);
        // Alt+F4 comes without a character, unlike Enter and Esc.
        if (way == 2) key(VK_F4, 0, true);
        EXPECT_EQ(MessageBox(owner, "Zeile", "", MB_OK), IDOK) << way;
        EXPECT_FALSE(seen.codes.empty());
    }
}

TEST_F(MessageBoxes, LongLinesWrapWithinTheScreenAndWithoutOwnerOrIconItWorksAlike) {
    std::string text = "Zeile";
    // Makes 305 characters. The buffer in watch holds 299, but the text is found by its start, so
    // the cut does no harm.
    for (int i = 0; i < 60; ++i) text += " Wort";
    box_owner = 0;
    key(VK_RETURN, '\r');
    EXPECT_EQ(MessageBox(0, text.c_str(), "Lang", MB_OK), IDOK);
    EXPECT_FALSE(seen.icon_shown);
    // At most five eighths of the screen's width for the text, 400 pixels, and 20 more for what
    // surrounds it.
    EXPECT_LE(seen.box.right - seen.box.left, 640 * 5 / 8 + 20);
    EXPECT_GE(seen.text_box.bottom - seen.text_box.top, 2 * 12) << "wrapped";
    EXPECT_NEAR((seen.box.left + seen.box.right) / 2, 320, 1);
}

TEST_F(MessageBoxes, AnswerZeroWhenNoBoxCanBeMade) {
    // No key is queued, because no box may come up to wait for one; the empty list of codes
    // confirms that no message loop ran.
    EXPECT_EQ(MessageBox(0x7777, "Zeile", "", MB_OK), 0) << "an owner that is no window";
    EXPECT_TRUE(seen.codes.empty());
}

}  // namespace
