// WinHelp and the help window, on a virtual screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "help/help_state.h"
#include "temp_folder.h"
#include "user/look/palette.h"
#include "virtual_screen.h"

namespace fs = std::filesystem;

namespace {

class Help : public ::testing::Test {
protected:
    const support::TempFolder dir{"olvenar-help"};
    support::VirtualScreen screen{640, 480};

    void SetUp() override {
        // Points the search for help files at this test's folder, so a test can add its own files
        // with write. TearDown removes the setting again.
        setenv("PLATFORMTEST_HELP_PATH", dir.path().c_str(), 1);
        fs::copy_file(OLVENAR_HELP_FILE, dir / "olvenar.hlp");
        DestroyWindow(screen.window());  // the help window is an ordinary one: nothing above it
    }
    void TearDown() override {
        unsetenv("PLATFORMTEST_HELP_PATH");
    }

    void write(const std::string& name, const std::string& bytes) {
        std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // Zero while no help window is up, which the tests use to see that a refused request made
    // none.
    HWND viewer() const { return plat::help_state().viewer; }
    std::string caption() const {
        char text[80] = {};
        GetWindowText(viewer(), text, sizeof text);
        return text;
    }
    // Paints what waits to be painted, as the message loop would.
    void settle() {
        if (viewer()) UpdateWindow(viewer());
    }
    // How many pixels of the viewer's client area have this colour.
    int count(std::uint32_t colour) {
        // Takes the whole window rectangle, frame and caption included, and indexes the screen
        // with it directly, so the window has to lie within the screen.
        RECT w;
        GetWindowRect(viewer(), &w);
        int n = 0;
        const plat::Surface& s = plat::gdi().screen;
        for (int y = w.top; y < w.bottom; ++y)
            for (int x = w.left; x < w.right; ++x) n += s.row(y)[x] == colour;
        return n;
    }
    // A copy of the whole screen, so that a picture can be kept and compared after later drawing.
    std::vector<std::uint32_t> pixels() { return {plat::gdi().screen.pixels().begin(), plat::gdi().screen.pixels().end()}; }
};

TEST_F(Help, AContextShowsItsTopicInOneWindowThatLaterRequestsReuse) {
    EXPECT_EQ(WinHelp(0, "olvenar.hlp", HELP_CONTEXT, 9000), TRUE);
    const HWND first = viewer();
    ASSERT_TRUE(IsWindowVisible(first));
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_EQ(caption(), "Hilfe - Kennwort \xE4ndern");
    settle();
    EXPECT_GT(count(plat::look::palette::kBlack), 500) << "the topic's text is drawn";

    // The words after the topic's number are its title, which the caption shows behind the prefix.
    // A second file is used to show that the window is reused across files too.
    write("two.hlp", "OLVENAR-HELP 1\n.topic 5 Kurz\nEin Satz.\n.end\n");
    EXPECT_EQ(WinHelp(0, "two.hlp", HELP_CONTEXT, 5), TRUE);
    EXPECT_EQ(viewer(), first);
    EXPECT_EQ(caption(), "Hilfe - Kurz");

    // Names a different file from the one on show; quitting closes the window all the same.
    EXPECT_EQ(WinHelp(0, "olvenar.hlp", HELP_QUIT, 0), TRUE);
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(WinHelp(0, "olvenar.hlp", HELP_QUIT, 0), TRUE) << "with no window, quitting is no fault";
}

TEST_F(Help, MissingOrDamagedFilesAndTopicsAreRefused) {
    // Has the topic asked for but breaks off before .end, so the missing end alone must be enough
    // to refuse it.
    write("cut.hlp", "OLVENAR-HELP 1\n.topic 9000 Ab\ngeschnitten");
    // The length is given because the bytes contain a zero, at which the string would otherwise
    // end after three.
    write("binary.hlp", std::string("?_\x03\x00\x01\x02", 6));
    fs::create_directories(dir / "folder.hlp");
    struct Case {
        const char* file;
        DWORD context;
    };
    // The first case is a good file without that topic. The others are a missing, a cut, a binary
    // and an unnamed file, a folder, and a name that leads out of the help folder.
    for (const Case& c : {Case{"olvenar.hlp", 9001}, Case{"missing.hlp", 9000}, Case{"cut.hlp", 9000},
                          Case{"binary.hlp", 9000}, Case{"folder.hlp", 9000}, Case{"", 9000},
                          Case{"../olvenar.hlp", 9000}}) {
        EXPECT_EQ(WinHelp(0, c.file, HELP_CONTEXT, c.context), FALSE) << c.file << " " << c.context;
        EXPECT_FALSE(viewer()) << c.file;
    }
    EXPECT_EQ(WinHelp(0, nullptr, HELP_CONTEXT, 9000), FALSE);
}

TEST_F(Help, LongTextScrollsByKeysAndByItsScrollBar) {
    // Eighty paragraphs with blank lines between them are far taller than the 480-pixel screen, so
    // the text has to scroll.
    std::string text = "OLVENAR-HELP 1\n.topic 1 Lang\n";
    for (int i = 0; i < 80; ++i) text += "Absatz " + std::to_string(i) + "\n\n";
    write("long.hlp", text + ".end\n");
    ASSERT_EQ(WinHelp(0, "long.hlp", HELP_CONTEXT, 1), TRUE);
    settle();
    EXPECT_GT(count(plat::look::palette::kScrollTrough), 100) << "a scroll bar";
    const auto top = pixels();
    // A reference to the live state. SendMessage returns only when the window has handled the
    // message, so h.scroll is current after each one; only the picture needs settle.
    const plat::HelpState& h = plat::help_state();

    SendMessage(viewer(), WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_GT(h.scroll, 0);
    SendMessage(viewer(), WM_KEYDOWN, VK_END, 0);
    // The furthest the text can scroll, used below as the limit for paging, dragging and the
    // wheel.
    const int bottom = h.scroll;
    SendMessage(viewer(), WM_KEYDOWN, VK_NEXT, 0);
    EXPECT_EQ(h.scroll, bottom) << "no further than the end";
    settle();
    EXPECT_NE(pixels(), top);
    SendMessage(viewer(), WM_KEYDOWN, VK_PRIOR, 0);
    EXPECT_LT(h.scroll, bottom);
    SendMessage(viewer(), WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(h.scroll, 0);
    settle();
    EXPECT_EQ(pixels(), top) << "back at the top, the same picture";

    // A click below the thumb pages down, on the down arrow a line.
    RECT client;
    GetClientRect(viewer(), &client);
    const int bar_x = client.right - 5;
    // Mouse positions are client coordinates packed into lParam. 30 above the bottom is the trough
    // below the thumb, 3 above it is the down arrow.
    SendMessage(viewer(), WM_LBUTTONDOWN, 0, static_cast<LPARAM>(MAKELONG(bar_x, client.bottom - 30)));
    const int paged = h.scroll;
    EXPECT_GT(paged, 0);
    SendMessage(viewer(), WM_LBUTTONDOWN, 0, static_cast<LPARAM>(MAKELONG(bar_x, client.bottom - 3)));
    EXPECT_GT(h.scroll, paged);
    // The arrow must move by less than the page just scrolled, which tells a line step from a
    // second page.
    EXPECT_LT(h.scroll, 2 * paged);

    // The thumb dragged to the bottom: the end of the text; a notch of the wheel up: three lines.
    SendMessage(viewer(), WM_KEYDOWN, VK_HOME, 0);
    // Home has put the thumb at the top of the trough, so a press just below the up arrow catches
    // it.
    SendMessage(viewer(), WM_LBUTTONDOWN, 0, static_cast<LPARAM>(MAKELONG(bar_x, 17 + 2)));
    // The pointer goes past the end of the trough, and the scroll must stop at the end of the
    // text.
    SendMessage(viewer(), WM_MOUSEMOVE, 0, static_cast<LPARAM>(MAKELONG(bar_x, client.bottom)));
    SendMessage(viewer(), WM_LBUTTONUP, 0, static_cast<LPARAM>(MAKELONG(bar_x, client.bottom)));
    EXPECT_EQ(h.scroll, bottom);
    SendMessage(viewer(), WM_MOUSEMOVE, 0, static_cast<LPARAM>(MAKELONG(bar_x, 0)));
    EXPECT_EQ(h.scroll, bottom) << "the drag ended with the button";
    // The wheel's turn is in the high word of wParam; a positive value turns it away from the
    // user, which scrolls up.
    SendMessage(viewer(), WM_MOUSEWHEEL, static_cast<WPARAM>(MAKELONG(0, WHEEL_DELTA)), 0);
    EXPECT_LT(h.scroll, bottom);
    EXPECT_GT(h.scroll, bottom - 4 * 20);
}

TEST_F(Help, EscAndCloseEndTheWindowAndTheNextRequestMakesANewOne) {
    // MSG serves only to carry a message and its parameters; its window stays 0 and the viewer's
    // handle is used instead. The second round also shows that a request after closing opens a
    // window again.
    for (const MSG m : {MSG{0, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}}, MSG{0, WM_SYSCOMMAND, SC_CLOSE, 0, 0, {}}}) {
        ASSERT_EQ(WinHelp(0, "olvenar.hlp", HELP_CONTEXT, 9000), TRUE);
        const HWND shown = viewer();
        SendMessage(shown, m.message, m.wParam, m.lParam);
        EXPECT_FALSE(IsWindow(shown));
        EXPECT_FALSE(viewer());
    }
}

}  // namespace
