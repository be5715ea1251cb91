// The window manager under re-entry, painting, activation, the keyboard's state and the
// platform's resources, called the way a program calls them, on a virtual screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "user/window_manager.h"
#include "virtual_screen.h"

namespace {

// SetUp registers this class for each test, so every window made here, popup or child, is served
// by probe_proc.
constexpr const char* kClass = "Probe";

// What the probe windows heard, in order, with the window's id.
std::vector<std::string> heard;
// The messages on which a probe window makes and destroys windows of its own.
std::vector<UINT> churn_on;
// Counts WM_PAINT deliveries, not painting done. Like the other globals here it outlives a test,
// so SetUp has to reset it.
int paints = 0;
bool refuse_deactivation = false;

// Called from inside a message to stress whoever is holding a window at that moment. The forty
// children carry id 9, and probe_proc churns for id 0 alone, so the messages they receive
// themselves cannot start another round.
void churn(HWND parent) {
    // Enough windows that the table grows under the caller's feet.
    std::vector<HWND> made;
    for (int i = 0; i < 40; ++i)
        made.push_back(CreateWindowEx(0, kClass, "", WS_CHILD | WS_VISIBLE, i, i, 4, 4, parent,
                                      HMENU{9}, 0, nullptr));
    // All forty exist together before the first goes, so the table really grows to hold them
    // instead of reusing one slot.
    for (HWND h : made) DestroyWindow(h);
}

LRESULT probe_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The popups of these tests are made with menu 0 and so read as id 0; children have the id
    // passed as their menu, such as 7 or 9.
    const int id = static_cast<int>(GetWindowWord(window, GWW_ID));
    switch (message) {
    case WM_DESTROY: heard.push_back("destroy " + std::to_string(id)); break;
    // The update region stays as it was, which is what the paint-once test relies on.
    case WM_PAINT: ++paints; return 0;  // paints nothing and never calls BeginPaint
    case WM_NCACTIVATE:
        // Answering 0 to WM_NCACTIVATE while wParam is 0 refuses to give up activation. Gaining it
        // (wParam nonzero) goes on to DefWindowProc either way.
        if (!wParam && refuse_deactivation) return 0;
        break;
    // Recorded and ended here, so that a command such as SC_CLOSE is heard but not carried out on
    // the window under test.
    case WM_SYSCOMMAND: heard.push_back("syscommand " + std::to_string(wParam)); return 0;
    case WM_ACTIVATEAPP: heard.push_back("activateapp " + std::to_string(wParam)); break;
    default: break;
    }
    for (UINT m : churn_on)
        if (m == message && id == 0) {
            // Done before DefWindowProc, so the default handling below runs after the window table
            // has grown and shrunk, with a handle taken before that.
            churn(window);
            break;
        }
    return DefWindowProc(window, message, wParam, lParam);
}

class Windows : public ::testing::Test {
protected:
    // Must stay above platform, whose initializer calls into it; members are built in the order of
    // their declaration.
    support::VirtualScreen screen{320, 240};
    plat::Platform& platform = screen.platform();

    void SetUp() override {
        heard.clear();
        churn_on.clear();
        paints = 0;
        refuse_deactivation = false;
        WNDCLASS wc{};
        wc.lpfnWndProc = probe_proc;
        wc.hInstance = screen.instance();
        wc.lpszClassName = kClass;
        ASSERT_TRUE(RegisterClass(&wc));
        // The screen's own topmost window would be above everything the tests make.
        ShowWindow(screen.window(), SW_HIDE);
    }

    HWND popup(int x, int y, int w, int h, HWND owner = 0) {
        return CreateWindowEx(0, kClass, "", WS_POPUP | WS_VISIBLE, x, y, w, h, owner, 0, screen.instance(), nullptr);
    }

    // Queues the event only. Nothing reaches a window until the test takes messages, through pump
    // or GetMessage.
    void input(plat::InputEvent e) { platform.queue.input.push_back(e); }

    // Runs the queue for a while of virtual time; a timer keeps it from waiting for ever.
    void pump(int messages) {
        SetTimer(screen.window(), 77, 10, nullptr);
        MSG msg;
        // Handles at most the given number of messages, timer ticks included, and stops sooner if
        // GetMessage returns 0 for WM_QUIT.
        for (int i = 0; i < messages && GetMessage(&msg, 0, 0, 0); ++i) DispatchMessage(&msg);
        KillTimer(screen.window(), 77);
    }
};

TEST_F(Windows, ProceduresMayMakeAndDestroyWindowsWhileThePlatformHoldsOne) {
    // Messages sent while the platform is in the middle of cursor, activation and timer work, so
    // each churn happens with one of its window lookups in progress.
    churn_on = {WM_SETCURSOR, WM_ACTIVATE, WM_TIMER, WM_NCACTIVATE};
    const HWND a = popup(10, 10, 100, 100);
    const HWND b = popup(150, 10, 100, 100);
    ASSERT_TRUE(a && b);
    SetTimer(a, 1, 5, nullptr);
    // The button events name no position, so the move before them decides what is hit: 20,20 lies
    // in a, which spans 10 to 110.
    input({.kind = plat::InputKind::PointerMove, .x = 20, .y = 20});
    input({.kind = plat::InputKind::ButtonDown});
    input({.kind = plat::InputKind::ButtonUp});
    // 160,20 lies in b (150 to 250). The earlier click on a makes the last check mean something,
    // since b was the newest window from the start.
    input({.kind = plat::InputKind::PointerMove, .x = 160, .y = 20});
    input({.kind = plat::InputKind::ButtonDown});
    pump(60);
    EXPECT_TRUE(IsWindow(a) && IsWindow(b));
    EXPECT_EQ(GetActiveWindow(), b);
}

TEST_F(Windows, OwnedWindowsGoBeforeTheirOwner) {
    const HWND owner = CreateWindowEx(0, kClass, "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr);
    const HWND owned = CreateWindowEx(0, kClass, "", WS_POPUP, 0, 0, 10, 10, owner, 0, 0, nullptr);
    const HWND child = CreateWindowEx(0, kClass, "", WS_CHILD, 0, 0, 5, 5, owner, HMENU{7}, 0, nullptr);
    ASSERT_TRUE(owner && owned && child);
    // Drops whatever creation may have recorded, leaving the destruction order alone to compare.
    heard.clear();
    DestroyWindow(owner);
    // The owned popup (id 0) first, then the owner, then its child (id 7).
    EXPECT_EQ(heard, (std::vector<std::string>{"destroy 0", "destroy 0", "destroy 7"}));
    EXPECT_FALSE(IsWindow(owned));
    EXPECT_FALSE(IsWindow(child));
}

// If a region left unvalidated were offered again on each call, paints would climb and the turns
// would go to WM_PAINT instead of the 10 ms timer. Thirty messages must bring one paint and more
// than ten ticks.
TEST_F(Windows, AWindowThatPaintsWithoutBeginPaintIsAskedOnceAndTimersStillTick) {
    const HWND w = popup(0, 0, 50, 50);
    int ticks = 0;
    SetTimer(w, 5, 10, nullptr);
    MSG msg;
    for (int i = 0; i < 30 && GetMessage(&msg, 0, 0, 0); ++i) {
        ticks += msg.message == WM_TIMER && msg.hwnd == w;
        DispatchMessage(&msg);
    }
    EXPECT_EQ(paints, 1);
    EXPECT_GT(ticks, 10);
}

TEST_F(Windows, BeginPaintGivesWhatWaitsAndValidatesIt) {
    const HWND w = popup(100, 100, 50, 40);
    // Clears the region the window got by being shown; otherwise rcPaint would cover all 50 by 40
    // pixels instead of the part invalidated next.
    ValidateRect(w, nullptr);
    const RECT part{5, 6, 15, 16};
    InvalidateRect(w, &part, TRUE);
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(w, &ps);
    ASSERT_TRUE(dc);
    EXPECT_EQ(ps.rcPaint.left, 5);
    EXPECT_EQ(ps.rcPaint.top, 6);
    EXPECT_EQ(ps.rcPaint.right, 15);
    EXPECT_EQ(ps.rcPaint.bottom, 16);
    EXPECT_TRUE(ps.fErase) << "the class has no background brush to erase with";
    EndPaint(w, &ps);
    EXPECT_TRUE(plat::find_window(w)->update.empty());
    // UpdateWindow sends WM_PAINT only for a region that is not empty. No messages were pumped in
    // this test, so the count is still 0 from SetUp.
    UpdateWindow(w);
    EXPECT_EQ(paints, 0) << "nothing left to paint";
}

TEST_F(Windows, ActivationGoesBackToTheOwnerOfAWindowThatHeldOnToIt) {
    const HWND owner = popup(0, 0, 320, 240);
    const HWND dialog = popup(10, 10, 80, 60, owner);
    ASSERT_EQ(GetActiveWindow(), dialog);
    // Set after the dialog has become active, so it is the dialog that answers 0 when the next
    // popup asks for activation.
    refuse_deactivation = true;
    const HWND other = popup(200, 10, 50, 50);
    EXPECT_EQ(GetActiveWindow(), dialog) << "its refusal holds it";
    // Another program takes over: every window of this one hears so, not the active one only.
    heard.clear();
    input({.kind = plat::InputKind::FocusLost});
    pump(3);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "activateapp 0"), 3) << "owner, dialog and the other";
    // The refusal is still switched on, yet destruction has to move activation, and it goes to the
    // owner rather than to the other popup.
    DestroyWindow(dialog);
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_TRUE(IsWindow(other));
}

TEST_F(Windows, AClickOnADisabledOwnerBringsItsDialogForward) {
    const HWND owner = popup(0, 0, 320, 240);
    const HWND dialog = popup(100, 100, 50, 50, owner);
    EnableWindow(owner, FALSE);
    const HWND other = popup(0, 0, 60, 60);
    ASSERT_EQ(GetActiveWindow(), other);
    // 300,200 is outside the dialog (100 to 150) and the other popup (0 to 60), so the press lands
    // on the disabled owner.
    input({.kind = plat::InputKind::PointerMove, .x = 300, .y = 200});
    input({.kind = plat::InputKind::ButtonDown});
    pump(10);
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_EQ(platform.wm.top_level[1], dialog) << "in front, under the screen's own topmost window";
}

TEST_F(Windows, ShownHiddenAndMovedWindowsRepaintWhatTheyUncover) {
    const HWND below = popup(0, 0, 200, 200);
    const HWND above = popup(50, 50, 40, 40);
    ValidateRect(below, nullptr);
    ValidateRect(above, nullptr);
    // The repaint argument is FALSE, but the window below must still get the uncovered square, 50
    // to 90 each way. The new place is 100,60 to 130,80.
    ASSERT_TRUE(MoveWindow(above, 100, 60, 30, 20, FALSE));
    RECT r;
    GetWindowRect(above, &r);
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{100, 60, 130, 80}));
    EXPECT_EQ(plat::find_window(below)->update.bounds(), (plat::Rect{50, 50, 90, 90}));
    // Empties the region again, so that the next bounds come from the hiding alone.
    ValidateRect(below, nullptr);
    EXPECT_TRUE(ShowWindow(above, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(above));
    EXPECT_EQ(plat::find_window(below)->update.bounds(), (plat::Rect{100, 60, 130, 80}));
    EXPECT_EQ(GetActiveWindow(), below);
}

TEST_F(Windows, KeysHeldAreKnownAndTheDesktopKeysBecomeSystemCommands) {
    const HWND w = popup(0, 0, 50, 50);
    SetFocus(w);
    input({.kind = plat::InputKind::KeyDown, .vk = VK_SHIFT});
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
    // A held key sets the top bit of the 16-bit state, which makes it negative. It is read after
    // GetMessage has taken the key event from the input queue.
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
    input({.kind = plat::InputKind::KeyUp, .vk = VK_SHIFT});
    ASSERT_TRUE(GetMessage(&msg, 0, 0, 0));
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);

    struct Case {
        UINT message;
        WPARAM vk;
        bool ctrl;
        const char* command;
    };
    // The recorded text holds the command in decimal: 0xF060 is 61536, 0xF040 is 61504 and 0xF130
    // is 61744.
    const Case cases[] = {
        {WM_SYSKEYDOWN, VK_F4, false, "syscommand 61536"},     // SC_CLOSE
        {WM_SYSKEYDOWN, VK_ESCAPE, false, "syscommand 61504"}, // SC_NEXTWINDOW
        {WM_KEYDOWN, VK_ESCAPE, true, "syscommand 61744"},     // SC_TASKLIST
    };
    for (const Case& c : cases) {
        heard.clear();
        // Sets the key table directly, with no key event, because DefWindowProc is called here
        // without going through the queue.
        platform.queue.keys_down[VK_CONTROL] = c.ctrl;
        DefWindowProc(w, c.message, c.vk, 0);
        EXPECT_EQ(heard, std::vector<std::string>{c.command}) << c.vk;
    }
    heard.clear();
    platform.queue.keys_down[VK_CONTROL] = false;
    DefWindowProc(w, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(heard.empty()) << "Esc alone is no command";
}

const plat::StringResource kFixtureStrings[] = {{5, "aus dem Modul"}};
// A module with a single string and no other resources, so lookups of icons in it have to fail.
const plat::ResourceTable kFixture{kFixtureStrings, {}, {}, {}};

TEST_F(Windows, ResourcesAndIconsAreFoundThroughTheInstance) {
    const HINSTANCE fixture = platform.kernel.modules.instance_of(kFixture);
    ASSERT_TRUE(fixture);
    EXPECT_EQ(platform.kernel.modules.instance_of(kFixture), fixture) << "one instance per module";
    char text[32];
    EXPECT_EQ(LoadString(fixture, 5, text, sizeof text), 13);
    EXPECT_STREQ(text, "aus dem Modul");
    EXPECT_EQ(LoadString(screen.instance(), 5, text, sizeof text), 0);
    // A handle that instance_of did not give out must find nothing, rather than fall back to some
    // other module's strings.
    EXPECT_EQ(LoadString(fixture + 0x100, 5, text, sizeof text), 0) << "no such module";

    const HWND w = CreateWindowEx(0, kClass, "", WS_POPUP, 0, 0, 10, 10, 0, 0, fixture, nullptr);
    EXPECT_EQ(GetWindowWord(w, GWW_HINSTANCE), fixture);

    EXPECT_TRUE(LoadIcon(screen.instance(), MAKEINTRESOURCE(100)));
    EXPECT_FALSE(LoadIcon(fixture, MAKEINTRESOURCE(100)));
    const HICON system[] = {LoadIcon(0, IDI_HAND), LoadIcon(0, IDI_QUESTION), LoadIcon(0, IDI_EXCLAMATION),
                            LoadIcon(0, IDI_ASTERISK)};
    for (HICON i : system) EXPECT_TRUE(i);
    EXPECT_NE(system[0], system[2]);
    EXPECT_FALSE(LoadIcon(0, MAKEINTRESOURCE(100))) << "the system has no icon 100";

    // An icon draws its opaque pixels only, where the context may draw.
    const HWND target = popup(0, 0, 64, 64);
    const HDC dc = GetDC(target);
    const RECT all{0, 0, 64, 64};
    // A known gray under the icon: a pixel that still reads 0x808080 was left alone, one that
    // differs was drawn.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    EXPECT_TRUE(DrawIcon(dc, 16, 16, system[2]));
    EXPECT_FALSE(DrawIcon(dc, 16, 16, system[2] + 0x100)) << "no such icon";
    ReleaseDC(target, dc);
    // Reads the screen by its own coordinates. The popup sits at 0,0 without a border, so they
    // equal the client coordinates passed to DrawIcon: 16,16 is the icon's corner and 32,32 lies
    // 16 pixels in.
    const auto px = [&](int x, int y) { return platform.gdi.screen.row(y)[x]; };
    EXPECT_EQ(px(16, 16), 0x808080u) << "the icon's clear corner";
    EXPECT_NE(px(32, 32), 0x808080u) << "the icon's middle";
}

}  // namespace
