// The built-in controls as a dialog would use them: made as children of a window, driven by
// the mouse and the keyboard through the queue, judged by what their parent hears and by
// the pixels they leave on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi/selected_font.h"
#include "user/look/metrics.h"
#include "user/look/palette.h"
#include "user/window_manager.h"
#include "queued_input.h"
#include "virtual_screen.h"

namespace {

using namespace plat::look::palette;

constexpr const char* kParentClass = "ControlParent";

// One WM_COMMAND as the parent got it. The comparison is needed for EXPECT_EQ on whole vectors and
// for std::find.
struct Command {
    int id;
    WORD code;
    friend bool operator==(const Command&, const Command&) = default;
};
// Global because a window procedure is a plain function and has no access to the fixture. SetUp
// empties both logs, so a test starts without the messages of the one before.
std::vector<Command> commands;
// WM_VSCROLL's code and position.
std::vector<std::pair<WORD, int>> scrolls;

// Logs what the controls report and leaves the rest to DefWindowProc. The id is taken from wParam
// and the notification code from lParam; for a scroll message the code is in wParam and the
// position in the low word of lParam.
LRESULT parent_proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        commands.push_back({static_cast<int>(wParam), GET_WM_COMMAND_CMD(lParam)});
        return 0;
    }
    if (message == WM_VSCROLL) {
        scrolls.emplace_back(static_cast<WORD>(wParam), LOWORD(static_cast<DWORD>(lParam)));
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

class Controls : public ::testing::Test {
protected:
    // The order of these members matters: platform is taken from screen and keyboard is built on
    // platform, and members are initialised in the order they are declared.
    support::VirtualScreen screen{320, 200};
    plat::Platform& platform = screen.platform();
    support::QueuedInput keyboard{platform};
    HWND parent = 0;

    void SetUp() override {
        commands.clear();
        scrolls.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = parent_proc;
        wc.hInstance = screen.instance();
        wc.lpszClassName = kParentClass;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        ASSERT_TRUE(RegisterClass(&wc));
        // The screen comes with a window of its own. It is hidden so that the parent has the whole
        // area to itself.
        ShowWindow(screen.window(), SW_HIDE);
        // A popup without border or caption at (0, 0), as large as the screen. The parent's client
        // coordinates are therefore screen coordinates, and the tests use the same numbers to
        // place a control, to click it and to read its pixels.
        parent = CreateWindowEx(0, kParentClass, "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 200, 0, 0, screen.instance(),
                                nullptr);
        ASSERT_TRUE(parent);
    }

    // For a child window the menu argument carries the control's id, which is what comes back in
    // WM_COMMAND.
    HWND control(const char* cls, const char* text, DWORD style, int id, int x, int y, int w, int h) {
        return CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                              static_cast<HMENU>(id), screen.instance(), nullptr);
    }

    // These helpers put events into the queue. The tests call pump afterwards to have them
    // dispatched before they check anything.
    void input(plat::InputEvent e) { keyboard.input(e); }
    void click(int x, int y) { keyboard.click(x, y); }
    void key(WPARAM vk) { keyboard.key(vk); }
    void type(std::string_view text) { keyboard.type(text); }

    // Runs the queue until nothing but timers is left, then a little of virtual time more.
    void pump(int ms = 20) {
        // Timer messages come after the other messages in the queue, so by the time this one
        // arrives the posted input has been handled and the painting done. A longer wait lets the
        // controls' own timers run, such as the caret's blinking or a scroll bar's repeat.
        SetTimer(parent, 77, static_cast<UINT>(ms), nullptr);
        MSG msg;
        while (GetMessage(&msg, 0, 0, 0)) {
            // Leaves before dispatching, so the parent does not see this timer. Both the window
            // and the id are compared, as controls may run timers too.
            if (msg.message == WM_TIMER && msg.hwnd == parent && msg.wParam == 77) break;
            DispatchMessage(&msg);
        }
        // A timer goes on firing until it is killed; left running, it could end the next pump too
        // early.
        KillTimer(parent, 77);
    }

    std::uint32_t at(int x, int y) const { return platform.gdi.screen.at(x, y); }
    int count(const plat::Rect& r, std::uint32_t colour) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += at(x, y) == colour;
        return n;
    }
    // Cuts off after 255 characters, far more than the tests put into a control.
    std::string text_of(HWND h) {
        char buffer[256];
        GetWindowText(h, buffer, sizeof buffer);
        return buffer;
    }
};

TEST_F(Controls, AButtonClicksWhenPressedAndReleasedOverIt) {
    const HWND ok = control("BUTTON", "&OK", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, 10, 10, 60, 24);
    ASSERT_TRUE(ok);
    pump();
    // The button starts at (10, 10), so this is its pixel (1, 1): black with the heavy default
    // frame, white highlight without it.
    EXPECT_EQ(at(11, 11), kBlack) << "the default button's heavy frame";
    click(30, 20);
    pump();
    EXPECT_EQ(commands, (std::vector<Command>{{IDOK, BN_CLICKED}}));
    EXPECT_EQ(GetFocus(), ok);
    // Pressed, moved off and released elsewhere: no click, and the button is up again.
    input({.kind = plat::InputKind::PointerMove, .x = 30, .y = 20});
    input({.kind = plat::InputKind::ButtonDown});
    input({.kind = plat::InputKind::PointerMove, .x = 200, .y = 150});
    // The release at (200, 150) lies outside the button, which spans 10 to 70 across and 10 to 34
    // down. The button must still learn of it, or it would stay pressed.
    input({.kind = plat::InputKind::ButtonUp});
    pump();
    EXPECT_EQ(commands.size(), 1u);
    EXPECT_EQ(SendMessage(ok, BM_GETSTATE, 0, 0) & 0x0004, 0);
    // Space presses it from the keyboard.
    key(VK_SPACE);
    pump();
    EXPECT_EQ(commands.size(), 2u);
    EXPECT_EQ(SendMessage(ok, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    // TRUE asks for a repaint, which the pump below carries out before the pixel is read.
    SendMessage(ok, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    EXPECT_EQ(SendMessage(ok, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    pump();
    EXPECT_EQ(at(11, 11), kWhite) << "the frame went with the style";
}

TEST_F(Controls, AnAutomaticCheckBoxTurnsItsMarkBeforeTheParentHears) {
    const HWND box = control("BUTTON", "&Kennwortschutz", BS_AUTOCHECKBOX | WS_TABSTOP, 108, 10, 10, 150, 16);
    ASSERT_TRUE(box);
    click(15, 18);
    pump();
    EXPECT_EQ(commands, (std::vector<Command>{{108, BN_CLICKED}}));
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), 1);
    const int top = 10 + (16 - plat::look::metrics::kClassic.check_box) / 2;
    EXPECT_EQ(at(10 + 6, top + 6), kBlack) << "the cross";
    // Acts like a click: it turns the mark from 1 to 0 and tells the parent, which makes the
    // second command. BM_SETCHECK below changes the mark silently.
    SendMessage(box, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), 0);
    SendMessage(box, BM_SETCHECK, 1, 0);
    EXPECT_EQ(SendMessage(box, BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(commands.size(), 2u) << "setting the mark is not a click";
    // A plain group box takes no clicks.
    const HWND group = control("BUTTON", "Gruppe", BS_GROUPBOX, 5, 10, 60, 100, 60);
    // The point is inside the group box, which spans 10 to 110 across and 60 to 120 down, so a
    // missing command is not due to a missed click.
    click(50, 100);
    pump();
    EXPECT_EQ(commands.size(), 2u);
    EXPECT_EQ(SendMessage(group, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(Controls, AnAutomaticRadioButtonTakesTheDotFromTheOthersOfItsGroup) {
    const HWND a = control("BUTTON", "&Eins", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 11, 10, 10, 100, 16);
    const HWND b = control("BUTTON", "&Zwei", BS_AUTORADIOBUTTON, 12, 10, 30, 100, 16);
    // WS_GROUP starts a new group: a and b form the first, c stands alone in the second.
    const HWND c = control("BUTTON", "&Drei", BS_AUTORADIOBUTTON | WS_GROUP, 13, 10, 50, 100, 16);
    ASSERT_TRUE(a && b && c);
    // Sets two dots directly, one in each group, so that the click on b has one to take away and
    // one to leave.
    SendMessage(a, BM_SETCHECK, 1, 0);
    SendMessage(c, BM_SETCHECK, 1, 0);
    click(15, 38);
    pump();
    EXPECT_EQ(commands, (std::vector<Command>{{12, BN_CLICKED}}));
    EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), 0) << "its group's other one";
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), 1);
    EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), 1) << "another group's";
    const int side = plat::look::metrics::kClassic.check_box;
    // The controls are 16 high, so 8 rows down is the middle of the mark.
    EXPECT_EQ(at(10 + side / 2, 30 + 8), kBlack) << "the dot";
    EXPECT_EQ(at(10 + side / 2, 10 + 8), kWhite) << "no dot";
}

TEST_F(Controls, StaticsShowTextIconsAndFrames) {
    const HWND icon = control("STATIC", "", SS_ICON, 108, 10, 10, 32, 32);
    const HWND frame = control("STATIC", "", SS_BLACKFRAME, -1, 60, 10, 40, 20);
    const HWND text = control("STATIC", "&Kennwort:", SS_LEFT, 103, 10, 60, 100, 16);
    ASSERT_TRUE(icon && frame && text);
    // The result is the icon shown before; there was none, hence 0.
    EXPECT_EQ(SendMessage(icon, STM_SETICON, LoadIcon(0, IDI_EXCLAMATION), 0), 0);
    pump();
    EXPECT_EQ(at(10 + 5, 10 + 16), 0xFFFF00u) << "the exclamation icon's yellow";
    EXPECT_EQ(at(60, 20), kBlack);
    // The pixel in the middle shows the parent's white background brush.
    EXPECT_EQ(at(80, 20), kWhite) << "a frame is hollow";
    EXPECT_GT(count({10, 60, 110, 76}, kBlack), 20) << "the label's text";
    EXPECT_EQ(SendMessage(text, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
    EnableWindow(text, FALSE);
    pump();
    // A disabled static paints its text in grey, so the black counted above must be gone
    // altogether.
    EXPECT_EQ(count({10, 60, 110, 76}, kBlack), 0) << "greyed";
}

TEST_F(Controls, AnEditTakesTypingWithinItsLimitAndTellsEveryChange) {
    const HWND edit = control("EDIT", "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 107, 10, 10, 160, 20);
    ASSERT_TRUE(edit);
    SetFocus(edit);
    // Posted ahead of the typing, so the limit holds when the first letter arrives.
    PostMessage(edit, EM_LIMITTEXT, 5, 0);
    type("Kennwort");
    pump();
    EXPECT_EQ(text_of(edit), "Kennw");
    int changes = 0, full = 0;
    for (const Command& c : commands) {
        changes += c.code == EN_CHANGE;
        full += c.code == EN_MAXTEXT;
    }
    // Of the eight letters in "Kennwort" five fit and bring one EN_CHANGE each; the other three
    // are refused and bring one EN_MAXTEXT each.
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(full, 3);
    // Shift+Home selects back to the start; typing replaces it.
    input({.kind = plat::InputKind::KeyDown, .vk = static_cast<unsigned>(VK_SHIFT)});
    // Two steps left with Shift held select "nw", the end of "Kennw". The X replaces them and
    // gives "KenX".
    key(VK_LEFT);
    key(VK_LEFT);
    // Shift has to come up again, or the Home below would select instead of just moving the caret.
    input({.kind = plat::InputKind::KeyUp, .vk = static_cast<unsigned>(VK_SHIFT)});
    type("X");
    pump();
    EXPECT_EQ(text_of(edit), "KenX");
    key(VK_HOME);
    key(VK_DELETE);
    // Home and Delete have removed the K and left the caret at the start. A backspace there has
    // nothing before it and changes nothing.
    type("\b");
    pump();
    EXPECT_EQ(text_of(edit), "enX");
    // Setting the text tells the parent too; the limit does not cut it.
    commands.clear();
    SetWindowText(edit, "lang genug");
    EXPECT_EQ(text_of(edit), "lang genug");
    EXPECT_NE(std::find(commands.begin(), commands.end(), Command{107, EN_CHANGE}), commands.end());
    // The range travels in lParam, start in the low word and end in the high word. 0xFFFF is
    // beyond the text and is cut to its length, 10.
    SendMessage(edit, EM_SETSEL, 0, static_cast<LPARAM>(MAKELONG(0, 0xFFFF)));
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), static_cast<LRESULT>(MAKELONG(0, 10)));
    EXPECT_EQ(SendMessage(edit, WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL);
}

TEST_F(Controls, APasswordEditShowsOneMaskACharacterAndOnlyWhatFits) {
    // The two edits have the same size and lie 30 rows apart, so the password box can be compared
    // pixel by pixel with a plain one that holds six typed asterisks.
    const HWND secret = control("EDIT", "", WS_BORDER | ES_PASSWORD, 1, 10, 10, 60, 20);
    const HWND plain = control("EDIT", "", WS_BORDER, 2, 10, 40, 60, 20);
    ASSERT_TRUE(secret && plain);
    SetFocus(secret);
    type("geheim");
    pump();
    SetFocus(plain);
    type("******");
    pump();
    // Takes the focus away from both, as a caret in one of them would make the pictures differ.
    SetFocus(0);
    pump();
    EXPECT_EQ(text_of(secret), "geheim");
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) ASSERT_EQ(at(10 + x, 10 + y), at(10 + x, 40 + y)) << x << "," << y;
    // Without ES_AUTOHSCROLL the box takes no more than it can show.
    SetFocus(plain);
    type(std::string(40, 'W'));
    pump();
    const std::string all = text_of(plain);
    // The box held six asterisks before, so more than 6 means that some of the Ws were taken, and
    // fewer than 6 + 40 = 46 that some were refused.
    EXPECT_GT(all.size(), 6u);
    EXPECT_LT(all.size(), 46u);
    const plat::Font* font = plat::font_of_object(0);
    ASSERT_TRUE(font);
    // The text may fill the client area less a margin at either side. The font is the default one,
    // since the test sets no other.
    EXPECT_LE(font->text_width(all), plat::find_window(plain)->client.width() - 2 * plat::look::metrics::kClassic.edit_margin);
}

TEST_F(Controls, TheCaretBlinksInTheFocusedEditAndTheMouseSelects) {
    const HWND edit = control("EDIT", "abcdef", WS_BORDER | ES_AUTOHSCROLL, 3, 10, 10, 120, 20);
    ASSERT_TRUE(edit);
    SetFocus(edit);
    pump();
    const plat::Rect client = plat::find_window(edit)->client;
    const int text_x = client.left + plat::look::metrics::kClassic.edit_margin;
    // The caret stands before the first letter, so a column one pixel wide at the text's left edge
    // is enough to see it.
    const plat::Rect caret_column{text_x, client.top, text_x + 1, client.bottom};
    const int on = count(caret_column, kBlack);
    EXPECT_GT(on, 5) << "the caret at the start";
    pump(600);
    // Compared with the earlier count and not with 0, so ink of the first letter in this column
    // would do no harm.
    const int off = count(caret_column, kBlack);
    EXPECT_LT(off, on) << "blinked off";
    // A drag from the middle to the end selects that part.
    const plat::Font* font = plat::font_of_object(0);
    // The left edge of the d. A press here puts the anchor at 3, and a move to 125, right of the
    // text but inside the box, extends the selection to 6.
    const int x0 = text_x + font->text_width("abc");
    input({.kind = plat::InputKind::PointerMove, .x = x0, .y = 20});
    input({.kind = plat::InputKind::ButtonDown});
    input({.kind = plat::InputKind::PointerMove, .x = 125, .y = 20});
    input({.kind = plat::InputKind::ButtonUp});
    pump();
    EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), static_cast<LRESULT>(MAKELONG(3, 6)));
    EXPECT_GT(count({x0, client.top, x0 + font->text_width("def"), client.bottom}, kNavy), 20)
        << "the selection highlighted";
}

// Counts the logged commands with this code, whatever control sent them, so it suits tests that
// have one control.
int count_of(WORD code) {
    int n = 0;
    for (const Command& c : commands) n += c.code == code;
    return n;
}

TEST_F(Controls, AListBoxKeepsItsItemsSortedAndMovesByKeysLettersAndMouse) {
    const HWND list = control("LISTBOX", "", LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 9, 10, 10, 150, 80);
    ASSERT_TRUE(list);
    for (const char* name : {"Liberation Serif", "DejaVu Sans", "Liberation Sans", "DejaVu Serif", "Courier", "Arial",
                             "Bitstream", "Cantarell", "FreeSans", "Gentium"})
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 10);
    char text[64];
    SendMessage(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Arial");
    // Sorted, the list runs Arial, Bitstream, Cantarell, Courier, the two DejaVu, FreeSans,
    // Gentium, Liberation Sans, Liberation Serif, which puts Liberation Sans at 8. The match
    // ignores case but needs the whole text.
    EXPECT_EQ(SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("liberation sans")), 8);
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), LB_ERR);
    SetFocus(list);
    // Without a selection Down goes to 0, End to 9, and the d wraps round to 4. That is three
    // changes, each told to the parent.
    key(VK_DOWN);
    key(VK_END);
    type("d");
    pump();
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 4) << "DejaVu Sans, the first after the end that starts with d";
    EXPECT_EQ(count_of(LBN_SELCHANGE), 3);
    const int top = static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0));
    EXPECT_LE(top, 4);
    // A click on the first row shown selects it; the wheel scrolls without selecting.
    const plat::Rect client = plat::find_window(list)->client;
    // Three pixels below the client's top is inside the first row shown, so the click selects the
    // item at the top index.
    click(client.left + 20, client.top + 3);
    pump();
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), top);
    SendMessage(list, LB_SETTOPINDEX, 0, 0);
    input({.kind = plat::InputKind::PointerMove, .x = client.left + 20, .y = client.top + 20});
    input({.kind = plat::InputKind::ButtonDown, .button = plat::Button::WheelDown});
    input({.kind = plat::InputKind::ButtonUp, .button = plat::Button::WheelDown});
    pump();
    EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 3) << "three rows a notch";
    EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), top);
    // Dragging the thumb to the bottom of the bar shows the last page.
    SendMessage(list, LB_SETTOPINDEX, 0, 0);
    const int bar_x = client.right - plat::look::metrics::kClassic.scroll_bar / 2;
    // With the list at its start the thumb lies directly below the up arrow, so two pixels past
    // the arrow's length is on the thumb.
    input({.kind = plat::InputKind::PointerMove, .x = bar_x, .y = client.top + plat::look::metrics::kClassic.scroll_bar + 2});
    input({.kind = plat::InputKind::ButtonDown});
    // Drags 40 pixels past the bottom; the list must stop at its last full page and not run on.
    input({.kind = plat::InputKind::PointerMove, .x = bar_x, .y = client.bottom + 40});
    input({.kind = plat::InputKind::ButtonUp});
    pump();
    // The items from the top index to the end are the rows of the last page. More than 1 shows
    // that the page is full, fewer than 10 that the list scrolled at all.
    const int rows = static_cast<int>(10 - SendMessage(list, LB_GETTOPINDEX, 0, 0));
    EXPECT_GT(rows, 1);
    EXPECT_LT(rows, 10);
    EXPECT_EQ(SendMessage(list, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);
}

TEST_F(Controls, ASimpleComboSelectsWhatIsTypedAndShowsWhatIsChosen) {
    const HWND combo = control("COMBOBOX", "", CBS_SIMPLE | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 1136, 10, 10, 150, 120);
    ASSERT_TRUE(combo);
    for (const char* name : {"Liberation Serif", "DejaVu Sans", "Liberation Sans", "Arial"})
        SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SetFocus(combo);
    type("lib");
    pump();
    // Sorted, the items are Arial, DejaVu Sans, Liberation Sans and Liberation Serif. The l
    // already selects 2, and "li" and "lib" still match it, so three edits bring a single change
    // of selection.
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2) << "Liberation Sans";
    EXPECT_EQ(text_of(combo), "lib") << "the typed text stays as typed";
    EXPECT_EQ(count_of(CBN_EDITCHANGE), 3);
    EXPECT_EQ(count_of(CBN_SELCHANGE), 1);
    // Moving with a key, unlike typing, copies the item into the field and selects its 16
    // characters, so the X typed next replaces the whole text.
    key(VK_DOWN);
    pump();
    EXPECT_EQ(text_of(combo), "Liberation Serif");
    EXPECT_EQ(SendMessage(combo, EM_GETSEL, 0, 0), static_cast<LRESULT>(MAKELONG(0, 16))) << "all of it selected";
    type("X");
    pump();
    EXPECT_EQ(text_of(combo), "X");
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(text_of(combo), "Arial");
    // The dialog's select-all reaches the field, not the list's limit.
    SendMessage(combo, EM_SETSEL, 0, static_cast<LPARAM>(MAKELONG(0, 0xFFFF)));
    EXPECT_EQ(SendMessage(combo, EM_GETSEL, 0, 0), static_cast<LRESULT>(MAKELONG(0, 5)));
}

TEST_F(Controls, AScrollBarAsksItsOwnerAndShowsWhatItIsTold) {
    const HWND bar = control("SCROLLBAR", "", SBS_VERT, 4, 200, 10, 17, 120);
    ASSERT_TRUE(bar);
    SetScrollRange(bar, SB_CTL, 0, 10, FALSE);
    SetScrollPos(bar, SB_CTL, 20, TRUE);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 10) << "kept within the range";
    SetScrollPos(bar, SB_CTL, 0, TRUE);
    // The bar spans 10 to 130 down, so 10 + 119 is on its last row, in the down arrow. 10 + 60 is
    // in the track below the thumb, which stands at 0, and so asks for a page. Each release ends
    // with SB_ENDSCROLL.
    click(208, 10 + 119);
    click(208, 10 + 60);
    pump();
    EXPECT_EQ(scrolls, (std::vector<std::pair<WORD, int>>{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}, {SB_PAGEDOWN, 0},
                                                          {SB_ENDSCROLL, 0}}));
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0) << "the owner moves the thumb, not the bar";
    // Held down on the track, the page repeats after a pause.
    scrolls.clear();
    input({.kind = plat::InputKind::ButtonDown});
    // The press itself sends one page at once. 200 ms of virtual time are shorter than the pause
    // before the repeat, and the 800 ms after it are long enough for several more.
    pump(200);
    EXPECT_EQ(scrolls.size(), 1u) << "not yet";
    pump(800);
    input({.kind = plat::InputKind::ButtonUp});
    pump();
    EXPECT_GT(scrolls.size(), 8u);
    EXPECT_EQ(scrolls.back().first, SB_ENDSCROLL);
    scrolls.clear();
    input({.kind = plat::InputKind::ButtonDown, .button = plat::Button::WheelUp});
    pump();
    EXPECT_EQ(scrolls, (std::vector<std::pair<WORD, int>>(3, {SB_LINEUP, 0}))) << "the pointer is still over the bar";
    scrolls.clear();
    // The up arrow is 17 high and the position is 0, so three pixels further down is on the thumb.
    input({.kind = plat::InputKind::PointerMove, .x = 208, .y = 10 + 17 + 3});
    input({.kind = plat::InputKind::ButtonDown});
    input({.kind = plat::InputKind::PointerMove, .x = 208, .y = 200});
    input({.kind = plat::InputKind::ButtonUp});
    pump();
    // Without this check, size() - 3 would wrap round for a shorter log, as the size is unsigned.
    ASSERT_GE(scrolls.size(), 3u);
    // The pointer was dragged beyond the end of the bar, so the position reported is the top of
    // the range, 10: first while tracking, then as the final one on release.
    EXPECT_EQ(scrolls[scrolls.size() - 3], (std::pair<WORD, int>{SB_THUMBTRACK, 10}));
    EXPECT_EQ(scrolls[scrolls.size() - 2], (std::pair<WORD, int>{SB_THUMBPOSITION, 10}));
}

}  // namespace
