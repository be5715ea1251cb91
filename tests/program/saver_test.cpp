// The saver window's default behaviour and the F1 filter, called the way the platform calls
// them, on a virtual screen of 640x480.
#include <gtest/gtest.h>

#include <memory>

#include "saver_program.h"
#include "shell/shell.h"

namespace {

class SaverWindowBehaviour : public ::testing::Test {
protected:
    support::VirtualScreen screen{640, 480, "/nonexistent", plat::kDefaultDpi, support::saver_program()};
    plat::Platform* platform = &screen.platform();
    HWND window = screen.window();

    void SetUp() override {
        ASSERT_TRUE(window);
        AppInstance = platform->kernel.modules.instance_of(plat::ProgramResources);
        SaverWindow = window;
    }
};

// The program's module state lives as long as the process, as it does in a real run; ctest
// runs every test in a process of its own, and a close attempt comes last in this file.
TEST_F(SaverWindowBehaviour, KeepsItsActivationUntilAClose) {
    EXPECT_EQ(SaverDefaultProc(window, WM_NCACTIVATE, FALSE, 0), 0);
    EXPECT_NE(SaverDefaultProc(window, WM_NCACTIVATE, TRUE, 0), 0);
}

struct Nudge {
    int x, y;            // where the pointer is at the press
    int end_x, end_y;    // where the press leaves it
};

TEST_F(SaverWindowBehaviour, APressNudgesThePointerAsFarAsTheEdgesAllow) {
    const Nudge cases[] = {
        {100, 100, 101, 99},  // one right, one up
        {639, 479, 638, 478}, // the bottom-right corner: one left, one up
        {639, 200, 639, 199}, // the right edge: the second move is held at the edge
        {300, 479, 301, 478}, // the bottom edge
        {0, 0, 1, 0},         // the top edge holds the pointer on row 0
    };
    for (const Nudge& c : cases) {
        SetCursorPos(c.x, c.y);
        SaverDefaultProc(window, WM_LBUTTONDOWN, 0, 0);
        POINT at;
        GetCursorPos(&at);
        EXPECT_EQ(at.x, c.end_x) << "press at " << c.x << "," << c.y;
        EXPECT_EQ(at.y, c.end_y) << "press at " << c.x << "," << c.y;
    }
}

TEST_F(SaverWindowBehaviour, RefusesTheScreenSaveAndCloseCommandsAndDeactivation) {
    EXPECT_EQ(SaverDefaultProc(window, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
    EXPECT_EQ(SaverDefaultProc(window, WM_SYSCOMMAND, SC_CLOSE, 0), 0);
    EXPECT_TRUE(IsWindow(window));
    // A command differing only in its low four bits is carried out: here, the close.
    SaverDefaultProc(window, WM_SYSCOMMAND, SC_CLOSE + 1, 0);
    EXPECT_FALSE(IsWindow(window));
}

class HelpFilter : public SaverWindowBehaviour {
protected:
    HWND make_child(HWND parent) {
        return CreateWindowEx(0, support::VirtualScreen::kClass, "", WS_CHILD | WS_VISIBLE, 1, 1, 10, 10, parent, 0, AppInstance, nullptr);
    }
    // The help requests that reached the queue, by window.
    std::vector<HWND> posted_requests() {
        std::vector<HWND> out;
        for (const MSG& m : platform->queue.posted)
            if (m.message == HelpMessageId) out.push_back(m.hwnd);
        return out;
    }
};

TEST_F(HelpFilter, F1InADialogAsksTheTopLevelWindow) {
    HelpMessageId = RegisterWindowMessage("Screen Saver.Olvenar Dad4");
    ASSERT_GE(HelpMessageId, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage("SCREEN SAVER.olvenar dad4"), HelpMessageId);
    const HWND child = make_child(window);
    const HWND grandchild = make_child(child);

    MSG f1{grandchild, WM_KEYDOWN, VK_F1, 0, 0, {}};
    EXPECT_EQ(HELPMESSAGEFILTERHOOKFUNCTION(MSGF_DIALOGBOX, 0, reinterpret_cast<LPARAM>(&f1)), 1);
    EXPECT_EQ(posted_requests(), std::vector<HWND>{window});

    // Other keys, Alt+F1, message boxes and menus take their usual course.
    MSG other{child, WM_KEYDOWN, VK_F1 + 1, 0, 0, {}};
    MSG alt_f1{child, WM_SYSKEYDOWN, VK_F1, 0, 0, {}};
    EXPECT_EQ(HELPMESSAGEFILTERHOOKFUNCTION(MSGF_DIALOGBOX, 0, reinterpret_cast<LPARAM>(&other)), 0);
    EXPECT_EQ(HELPMESSAGEFILTERHOOKFUNCTION(MSGF_DIALOGBOX, 0, reinterpret_cast<LPARAM>(&alt_f1)), 0);
    EXPECT_EQ(HELPMESSAGEFILTERHOOKFUNCTION(2, 0, reinterpret_cast<LPARAM>(&f1)), 0);
    EXPECT_EQ(posted_requests().size(), 1u);
}

}  // namespace
