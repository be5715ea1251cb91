// The dialog manager: its keyboard rules on their own, then dialogs made from a fixture
// template with minimal controls of the test's own, driven by keys in the queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi/dc_access.h"
#include "user/dialog/dialog_manager.h"
#include "user/look/metrics.h"
#include "user/window_manager.h"
#include "virtual_screen.h"

namespace {

namespace look = plat::look;
using plat::dialog::ControlFacts;
using plat::dialog::KeyCommand;

// ---- the keyboard rules ----------------------------------------------------

constexpr UINT kStatic = DLGC_STATIC;
// DLGC_WANTCHARS makes a plain letter stay with the edit, and DLGC_WANTARROWS keeps the arrow keys
// for its caret. DLGC_WANTTAB is absent, so Tab still moves the focus.
constexpr UINT kEdit = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
constexpr UINT kDefButton = DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
constexpr UINT kButton = DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
// Carries neither push-button bit, which is how default_command tells a check box from a button
// that Enter may press.
constexpr UINT kCheck = DLGC_BUTTON;

// The enter-password dialog's controls as the rules see them, with a check box at the end.
std::vector<ControlFacts> password_like() {
    // The array order is the tab order, and the index in each trailing comment is what the tests
    // below expect back. WS_GROUP starts a group that runs to the next WS_GROUP, so the groups are
    // {0}, {1}, {2, 3, 4, 5} and {6}. The fields are control id, style, dialog code and mnemonic
    // letter.
    return {
        {108, WS_VISIBLE, kStatic, 0},                            // 0 icon
        {-1, WS_GROUP, kStatic, 0},                               // 1 text
        {103, WS_GROUP, kStatic, 'K'},                            // 2 "&Kennwort:"
        {107, WS_TABSTOP, kEdit, 0},                              // 3 edit
        {1, WS_TABSTOP, kDefButton, 'O'},                         // 4 "&OK"
        {2, WS_TABSTOP, kButton, 'A'},                            // 5 "&Abbruch"
        {9, WS_TABSTOP | WS_GROUP, kCheck, 'X'},                  // 6 a check box
    };
}

// Checks command_for as a table: the same key gives a different command depending on the dialog
// code of the focused control and on the modifiers held.
TEST(DialogKeys, KeysMeanWhatTheFocusedControlLeavesToTheDialog) {
    struct Case {
        UINT message;
        WPARAM key;
        plat::dialog::Modifiers held;
        UINT focus_code;
        KeyCommand command;
    };
    // Rows come in contrasting pairs where a rule depends on the focus. VK_LEFT moves within the
    // group from a button but is None from an edit, and 'k' is a mnemonic on a button but text in
    // an edit. Tab and Enter act on WM_KEYDOWN, so the WM_CHAR that follows has to be swallowed or
    // the control would receive a stray character.
    const Case cases[] = {
        {WM_KEYDOWN, VK_TAB, {}, kEdit, KeyCommand::NextTab},
        {WM_KEYDOWN, VK_TAB, {.shift = true}, kEdit, KeyCommand::PrevTab},
        {WM_KEYDOWN, VK_TAB, {}, DLGC_WANTTAB, KeyCommand::None},
        {WM_KEYDOWN, VK_DOWN, {}, kButton, KeyCommand::NextInGroup},
        {WM_KEYDOWN, VK_LEFT, {}, kButton, KeyCommand::PrevInGroup},
        {WM_KEYDOWN, VK_LEFT, {}, kEdit, KeyCommand::None},  // the edit's caret
        {WM_KEYDOWN, VK_RETURN, {}, kEdit, KeyCommand::PressDefault},
        {WM_KEYDOWN, VK_ESCAPE, {}, kEdit, KeyCommand::Cancel},
        {WM_KEYDOWN, VK_ESCAPE, {.ctrl = true}, kEdit, KeyCommand::None},  // the desktop's task list
        {WM_KEYDOWN, VK_RETURN, {}, DLGC_WANTALLKEYS, KeyCommand::None},
        {WM_KEYDOWN, 'K', {}, kEdit, KeyCommand::None},
        {WM_CHAR, 'k', {}, kEdit, KeyCommand::None},          // typed into the edit
        {WM_CHAR, 'k', {}, kButton, KeyCommand::Mnemonic},    // a button takes no text
        {WM_SYSCHAR, 'k', {}, kEdit, KeyCommand::Mnemonic},   // Alt+K from anywhere
        {WM_CHAR, '\t', {}, kEdit, KeyCommand::Swallow},      // Tab's character after the move
        {WM_CHAR, '\r', {}, kEdit, KeyCommand::Swallow},
        {WM_KEYUP, VK_TAB, {}, kEdit, KeyCommand::None},
    };
    // The message and key are streamed in hex on failure, since that is the one thing that tells
    // which row broke.
    for (const Case& c : cases)
        EXPECT_EQ(plat::dialog::command_for(c.message, c.key, c.held, c.focus_code), c.command)
            << std::hex << c.message << " " << c.key;
}

// Both functions take the index to start from and whether to go backwards, and answer an index
// into the vector, not a control id. Tab stops run through the whole dialog; arrows stay inside
// one group.
TEST(DialogKeys, TabAndTheArrowsGoRoundTheControlsThatCanTakeTheFocus) {
    auto c = password_like();
    using plat::dialog::next_in_group;
    using plat::dialog::next_tab_stop;
    EXPECT_EQ(next_tab_stop(c, std::nullopt, false), 3u) << "the first tab stop: the edit";
    EXPECT_EQ(next_tab_stop(c, 3, false), 4u);
    EXPECT_EQ(next_tab_stop(c, 6, false), 3u) << "round the end";
    EXPECT_EQ(next_tab_stop(c, 3, true), 6u) << "Shift+Tab round the start";
    // From 3, index 4 is disabled, so the answer is 5. From 5, index 6 is hidden, so the search
    // wraps past 0, 1 and 2, which are no tab stops, back to 3.
    c[4].enabled = false;
    c[6].visible = false;
    EXPECT_EQ(next_tab_stop(c, 3, false), 5u) << "a disabled button is passed by";
    EXPECT_EQ(next_tab_stop(c, 5, false), 3u) << "so is a hidden one";
    // Starts again from untouched controls, because the group checks below need the button at
    // index 4 enabled.
    c = password_like();
    // The group from "&Kennwort:" holds the edit and both buttons; the labels take no focus.
    EXPECT_EQ(next_in_group(c, 4, false), 5u);
    // Index 6 begins a new group, so going on from 5 wraps to the group's start at 2. That is a
    // label, which is skipped, and the edit at 3 is the answer.
    EXPECT_EQ(next_in_group(c, 5, false), 3u);
    EXPECT_EQ(next_in_group(c, 3, true), 5u);
    EXPECT_EQ(next_in_group(c, 6, false), 6u) << "alone in its group";
    // With no controls there is no answer at all, rather than an index that callers could use by
    // mistake.
    EXPECT_FALSE(plat::dialog::next_tab_stop(std::vector<ControlFacts>{}, std::nullopt, false));
}

// A mnemonic has three outcomes, by the kind of control that owns the letter: a label passes the
// focus on, a push button is clicked where it stands, and a check box is both focused and clicked.
TEST(DialogKeys, AMnemonicFocusesAfterItsLabelAndPressesAButton) {
    using Action = plat::dialog::MnemonicHit::Action;
    auto c = password_like();
    const auto hit = [&](std::optional<std::size_t> from, unsigned char ch) { return plat::dialog::mnemonic_target(c, from, ch); };
    ASSERT_TRUE(hit(4, 'K'));
    // The letter belongs to the label at index 2, but the hit reports 3, the control that is to
    // receive the focus.
    EXPECT_EQ(hit(4, 'K')->index, 3u) << "the label gives the focus to the edit after it";
    EXPECT_EQ(hit(4, 'K')->action, Action::Focus);
    EXPECT_EQ(hit(3, 'A')->index, 5u);
    EXPECT_EQ(hit(3, 'A')->action, Action::Click);
    EXPECT_EQ(hit(3, 'X')->action, Action::FocusAndClick);
    EXPECT_FALSE(hit(3, 'Q'));
    c[5].enabled = false;
    EXPECT_FALSE(hit(3, 'A')) << "a disabled button has no mnemonic";
}

// The last argument is the default id, where 0 means that none was set. A focused push button wins
// over it: from index 5 the answer is that button's id, 2, whatever the default is.
TEST(DialogKeys, EnterPressesTheFocusedButtonElseTheDefault) {
    auto c = password_like();
    using plat::dialog::default_command;
    EXPECT_EQ(default_command(c, 3, 0), IDOK) << "no default id set: OK";
    EXPECT_EQ(default_command(c, 3, 2), 2);
    EXPECT_EQ(default_command(c, 5, 0), 2) << "the focused push button";
    EXPECT_EQ(default_command(c, 6, 0), IDOK) << "a check box is no push button";
    // Index 4 is the control with id 1. The fallback to IDOK still has to find an enabled control,
    // so the result becomes empty instead of 1.
    c[4].enabled = false;
    EXPECT_FALSE(default_command(c, 3, 0)) << "the default is disabled: nothing";
}

// ---- dialogs ------------------------------------------------------------------

std::vector<std::string> log;

// Controls, dialog procedures and probes all write to the one log, so the position of a string in
// it gives the order of events across windows.
void note(const std::string& s) { log.push_back(s); }

// Window procedure shared by the three test classes. It tells them apart by the window's class
// name, notes what the dialog manager sends, and answers just enough for the manager to treat the
// window as a button, an edit or a static.
LRESULT test_control(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    const int id = GetDlgCtrlID(w);
    const std::string name = std::to_string(id);
    char cls[16] = "";
    const LONG style = GetWindowLong(w, GWL_STYLE);
    const plat::Window* win = plat::find_window(w);
    std::snprintf(cls, sizeof cls, "%s", win ? win->class_name.c_str() : "");
    const bool button = std::string(cls) == "TestButton", edit = std::string(cls) == "TestEdit";
    switch (message) {
    case WM_GETDLGCODE:
        // The answer is worked out from the current style, so after BM_SETSTYLE has made a button
        // the default or a plain one, the next WM_GETDLGCODE reports the change.
        if (button) return (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? kDefButton : (style & BS_TYPEMASK) == BS_AUTOCHECKBOX ? kCheck : kButton;
        if (edit) return kEdit;
        return kStatic;
    case WM_SETFONT: note("font " + name); return 0;
    case WM_SETFOCUS: note("focus " + name); return 0;
    case EM_SETSEL: note("select all " + name); return 0;
    case BM_SETSTYLE:
        // Replaces the button-type bits and keeps the rest of the style. Losing WS_TABSTOP or
        // WS_VISIBLE here would change how Tab treats the button.
        plat::find_window(w)->style = (style & ~BS_TYPEMASK) | static_cast<DWORD>(wParam);
        note((wParam == BS_DEFPUSHBUTTON ? "default " : "plain ") + name);
        return 0;
    case BM_CLICK:
        // Sent, not posted: the dialog procedure has handled the command by the time BM_CLICK
        // returns. wParam is the bare control id, which the dialog procedures compare directly
        // with IDOK and the like.
        SendMessage(GetParent(w), WM_COMMAND, static_cast<WPARAM>(id), MAKE_WM_COMMAND_LPARAM(w, BN_CLICKED));
        return 0;
    case WM_CHAR: note("char " + name + " " + std::string(1, static_cast<char>(wParam))); return 0;
    default: return DefWindowProc(w, message, wParam, lParam);
    }
}

// What the test's dialog procedure does besides noting its messages.
int end_on_command = -1;  // EndDialog with the command's id when it comes; -1: never
// Makes test_dialog open the inner dialog on its next IDOK. It works once, as test_dialog clears
// it before opening.
bool nested_on_ok = false;
HINSTANCE fixture_instance = 0;
int inner_result = 0;

BOOL test_dialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Procedure of the nested dialog. It ends with 7 on whatever command arrives, a value that no
// control id in the fixture uses, so inner_result shows that the number really came from
// EndDialog.
BOOL inner_dialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) note("inner init");
    if (message == WM_COMMAND) {
        note("inner command " + std::to_string(wParam));
        EndDialog(dialog, 7);
        return TRUE;
    }
    return FALSE;
}

// Procedure of the main fixture dialog. It notes its messages and is steered by end_on_command and
// nested_on_ok, which a test sets before calling run().
BOOL test_dialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETFONT: note("dialog font"); return FALSE;
    // wParam is the control about to get the focus and lParam the caller's parameter, so run(10,
    // 42) gives "init 50 42". Returning TRUE lets the manager set that focus itself.
    case WM_INITDIALOG: note("init " + std::to_string(GetDlgCtrlID(static_cast<HWND>(wParam))) + " " + std::to_string(lParam)); return TRUE;
    case WM_COMMAND:
        note("command " + std::to_string(wParam));
        if (nested_on_ok && wParam == IDOK) {
            // Cleared before the inner dialog opens, so that a later OK in this dialog takes the
            // ordinary path. DialogBox runs its own message loop and returns here when the inner
            // dialog has ended.
            nested_on_ok = false;
            inner_result = DialogBox(fixture_instance, MAKEINTRESOURCE(11), dialog, reinterpret_cast<FARPROC>(inner_dialog));
            note("inner ended, active is dialog: " + std::to_string(GetActiveWindow() == dialog));
            return TRUE;
        }
        // Adding 100 keeps the result apart from the bare command id: IDOK gives 101 and IDCANCEL
        // 102. With end_on_command at 0, any command ends the dialog.
        if (static_cast<int>(wParam) == end_on_command || end_on_command == 0) EndDialog(dialog, static_cast<int>(wParam) + 100);
        return TRUE;
    case WM_SYSCOMMAND:
        note("syscommand " + std::to_string(wParam));
        // FALSE leaves the message to the default handling, which is what turns SC_CLOSE into the
        // IDCANCEL command.
        return FALSE;
    default: return FALSE;
    }
}

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// Each row gives id, class, text, x, y, width, height and style; positions and sizes are in dialog
// units, not pixels. Tab goes 50, 1, 2, 60, and the label in front of the edit owns Alt+N.
const plat::DialogControlResource kControls[] = {
    {-1, "TestStatic", "&Name:", 4, 4, 40, 8, kChild | WS_GROUP, 0},
    {50, "TestEdit", "", 48, 4, 60, 12, kChild | WS_TABSTOP | WS_BORDER, 0},
    {1, "TestButton", "&OK", 4, 24, 40, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
    {2, "TestButton", "&Cancel", 48, 24, 40, 14, kChild | WS_TABSTOP, 0},
    {60, "TestButton", "&Help", 92, 24, 40, 14, kChild | WS_TABSTOP, 0},
};
const plat::DialogControlResource kInnerControls[] = {
    {1, "TestButton", "&OK", 4, 4, 40, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
};
// The class is not registered by SetUp, so creating this control fails and the whole dialog with
// it.
const plat::DialogControlResource kBrokenControls[] = {
    {1, "NoSuchClass", "", 4, 4, 40, 14, kChild, 0},
};
// WS_VISIBLE is left out, so the template alone does not show the dialog. DS_SETFONT makes the
// template's font name and size count, and with it the WM_SETFONT messages the tests listen for.
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
const plat::DialogResource kDialogs[] = {
    {10, 8, 16, 140, 44, kDialogStyle, "Probe", "Arial", 8, kControls},
    {11, 20, 20, 60, 24, kDialogStyle | WS_VISIBLE, "Inner", "Arial", 8, kInnerControls},
    {12, 0, 0, 60, 24, kDialogStyle, "Broken", "Arial", 8, kBrokenControls},
};
const plat::ResourceTable kFixture{{}, {}, kDialogs, {}};

// Gives each test a 640 by 480 virtual screen with an owner window, the fixture's templates and
// the three control classes. Keys are queued first and consumed later by the modal loop inside
// run(), so a script must end the dialog itself or the loop has no reason to return.
class Dialogs : public ::testing::Test {
protected:
    // Declared before platform and owner because both are initialised from it, and members are
    // constructed in order of declaration.
    support::VirtualScreen screen{640, 480};
    plat::Platform& platform = screen.platform();
    HWND owner = screen.window();

    // The log and the steering flags are globals that outlive a test, so they are reset here;
    // otherwise one test's end_on_command would decide how the next one ends.
    void SetUp() override {
        log.clear();
        end_on_command = -1;
        nested_on_ok = false;
        fixture_instance = platform.kernel.modules.instance_of(kFixture);
        for (const char* name : {"TestStatic", "TestEdit", "TestButton"}) {
            WNDCLASS wc{};
            wc.lpfnWndProc = test_control;
            wc.lpszClassName = name;
            ASSERT_TRUE(RegisterClass(&wc));
        }
    }

    // Queues a full key stroke: down, the character if ch is not 0, then up. The character is
    // given separately because the dialog rules treat the key and its character as two messages.
    void key(WPARAM vk, char ch = 0, bool alt = false) {
        platform.queue.input.push_back({.kind = plat::InputKind::KeyDown, .vk = static_cast<unsigned>(vk), .alt = alt});
        if (ch) platform.queue.input.push_back({.kind = plat::InputKind::Char, .ch = static_cast<unsigned char>(ch), .alt = alt});
        platform.queue.input.push_back({.kind = plat::InputKind::KeyUp, .vk = static_cast<unsigned>(vk), .alt = alt});
    }
    // Shift's own down and up enclose the whole Tab stroke, so Shift is held when the Tab key is
    // read.
    void shift_tab() {
        platform.queue.input.push_back({.kind = plat::InputKind::KeyDown, .vk = VK_SHIFT});
        key(VK_TAB, '\t');
        platform.queue.input.push_back({.kind = plat::InputKind::KeyUp, .vk = VK_SHIFT});
    }

    int run(int id = 10, LPARAM param = 0) {
        return DialogBoxParam(fixture_instance, MAKEINTRESOURCE(id), owner, reinterpret_cast<FARPROC>(test_dialog), param);
    }

    bool heard(const std::string& s) const { return std::find(log.begin(), log.end(), s) != log.end(); }
    // Gives log.size() for a string that is missing, which compares as later than anything found.
    // Where the later event must really have happened, check it with heard() as well.
    std::size_t at(const std::string& s) const { return static_cast<std::size_t>(std::find(log.begin(), log.end(), s) - log.begin()); }
};

// The focus starts on the edit, so Enter presses the default button: OK sends command 1 and the
// result is 101.
TEST_F(Dialogs, OpensWithItsFontItsInitAndTheFocusOnTheFirstTabStop) {
    end_on_command = IDOK;
    key(VK_RETURN, '\r');
    EXPECT_EQ(run(10, 42), IDOK + 100);
    // Fonts first, then WM_INITDIALOG with the first tab stop, then the edit's text selected.
    ASSERT_TRUE(heard("dialog font") && heard("font 50") && heard("init 50 42") && heard("select all 50"));
    EXPECT_LT(at("font 50"), at("init 50 42"));
    EXPECT_LT(at("init 50 42"), at("select all 50"));
    // The text is selected before the focus arrives, and the test fixes that order.
    EXPECT_LT(at("select all 50"), at("focus 50"));
    EXPECT_EQ(log.back(), "command 1");
    // Afterwards the owner is enabled and active again, and repaints what the dialog covered.
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_FALSE(plat::find_window(owner)->update.empty());
}

TEST_F(Dialogs, ArePlacedInTheOwnersClientAreaInDialogUnitsOfTheirFont) {
    HWND seen = 0;
    static HWND* out = nullptr;
    // A member function of a local struct cannot use the test's automatic variables, but it can
    // reach a static one, so the window handle goes out through this pointer.
    out = &seen;
    struct Probe {
        static BOOL proc(HWND d, UINT m, WPARAM, LPARAM) {
            if (m == WM_INITDIALOG) {
                *out = d;
                EndDialog(d, 5);
            }
            return FALSE;
        }
    };
    // Empties the owner's update region, so that anything found in it after the dialog must come
    // from the dialog having covered the owner.
    ValidateRect(owner, nullptr);
    ASSERT_EQ(DialogBox(fixture_instance, MAKEINTRESOURCE(10), owner, reinterpret_cast<FARPROC>(Probe::proc)), 5);
    EXPECT_TRUE(plat::find_window(owner)->update.empty()) << "ended in WM_INITDIALOG, it was never shown";
    // The dialog's geometry is gone with it; make it again without a loop to measure it.
    const HWND d = plat::dialog::make_dialog(fixture_instance, MAKEINTRESOURCE(10), owner, Probe::proc, 0);
    ASSERT_TRUE(d);
    const plat::dialog::DialogData* data = plat::dialog::find_dialog(d);
    ASSERT_TRUE(data);
    // A horizontal dialog unit is a quarter of units.x and a vertical one an eighth of units.y.
    // With units of 6 by 13, for instance, the 140 by 44 template would give a client area of 210
    // by 71 pixels, as the integer division drops the half.
    const int bx = data->units.x, by = data->units.y;
    EXPECT_GT(bx, 3);
    EXPECT_GT(by, 8);
    RECT client;
    GetClientRect(d, &client);
    EXPECT_EQ(client.right, 140 * bx / 4);
    EXPECT_EQ(client.bottom, 44 * by / 8);
    const plat::Window* w = plat::find_window(d);
    // Compared without adding the owner's position, which holds because the owner's client area
    // starts at the screen's origin here. The next test, which moves the owner, adds it.
    EXPECT_EQ(w->client.left, 8 * bx / 4);
    EXPECT_EQ(w->client.top, 16 * by / 8);
    const plat::Window* edit = plat::find_window(GetDlgItem(d, 50));
    EXPECT_EQ(edit->rect.left - w->client.left, 48 * bx / 4);
    DestroyWindow(d);
}

// Checks the outer window rectangle, caption and frame included, against the screen. With the
// owner at x = 600, the template's offset and 140 units of width would reach past 640, so the
// dialog has to be shifted left.
TEST_F(Dialogs, AnOwnerNearTheScreensEdgeStillHasItsDialogWhollyOnTheScreen) {
    const auto probe = [](HWND, UINT, WPARAM, LPARAM) -> BOOL { return FALSE; };
    struct Case {
        int owner_x, owner_y;
    };
    // Past the right and bottom edges, and (the owner moved half off) past the left and top.
    for (const Case c : {Case{600, 450}, Case{-300, -300}, Case{630, -200}}) {
        MoveWindow(owner, c.owner_x, c.owner_y, 320, 240, TRUE);
        const HWND d = plat::dialog::make_dialog(fixture_instance, MAKEINTRESOURCE(10), owner, probe, 0);
        ASSERT_TRUE(d);
        RECT r;
        GetWindowRect(d, &r);
        EXPECT_GE(r.left, 0) << c.owner_x;
        EXPECT_GE(r.top, 0) << c.owner_y;
        EXPECT_LE(r.right, 640) << c.owner_x;
        EXPECT_LE(r.bottom, 480) << c.owner_y;
        // Destroyed in each round, so that the owner is moved next time without a dialog left over
        // from the previous position.
        DestroyWindow(d);
    }
    // Where it fits, it stays where its template puts it.
    MoveWindow(owner, 100, 100, 320, 240, TRUE);
    // With the owner at 100, 100 there is room, and the left edge must be exactly the owner's
    // client edge plus 8 units; a shift applied without need would fail here.
    const HWND d = plat::dialog::make_dialog(fixture_instance, MAKEINTRESOURCE(10), owner, probe, 0);
    ASSERT_TRUE(d);
    const plat::dialog::DialogData* data = plat::dialog::find_dialog(d);
    EXPECT_EQ(plat::find_window(d)->client.left, plat::find_window(owner)->client.left + 8 * data->units.x / 4);
    DestroyWindow(d);
}

// Plays one script through a single dialog. Command 60 from Help does not match end_on_command, so
// the dialog stays open until Esc sends command 2.
TEST_F(Dialogs, TabShiftTabEscAndMnemonicsMoveTheFocusAndPressButtons) {
    end_on_command = IDCANCEL;
    key(VK_TAB, '\t');            // edit -> OK
    key(VK_TAB, '\t');            // -> Cancel
    shift_tab();                  // -> OK
    key('N', 'n', true);          // Alt+N: the label hands the focus to the edit
    key('H', 'h');                // typed into the edit, no mnemonic
    key(VK_TAB, '\t');            // -> OK
    key('H', 'h');                // a button takes no text: the mnemonic presses Help
    key(VK_ESCAPE, 0x1B);
    EXPECT_EQ(run(), IDCANCEL + 100);
    std::vector<std::string> focus_and_commands;
    // Drops the font, selection and button-style notes, leaving focus moves, commands and typed
    // characters. A Tab or Enter character that slipped through to the edit would show up as an
    // extra "char" entry.
    for (const std::string& s : log)
        if (s.rfind("focus", 0) == 0 || s.rfind("command", 0) == 0 || s.rfind("char", 0) == 0) focus_and_commands.push_back(s);
    EXPECT_EQ(focus_and_commands,
              (std::vector<std::string>{"focus 50", "focus 1", "focus 2", "focus 1", "focus 50", "char 50 h", "focus 1",
                                        "command 60", "command 2"}));
    // The focused push button shows the heavy frame; back on the edit, OK shows it again.
    EXPECT_LT(at("plain 1"), at("default 2"));
}

// The focus is on the edit, so Enter goes to the default id. That was set to 60 in WM_INITDIALOG,
// and the dialog returns it as is, without the 100 that test_dialog adds.
TEST_F(Dialogs, TheDefaultIdMovesWithDmSetDefIdAndEnterPressesIt) {
    struct Probe {
        static BOOL proc(HWND d, UINT m, WPARAM w, LPARAM) {
            if (m == WM_INITDIALOG) {
                SendMessage(d, DM_SETDEFID, 60, 0);
                // The id is in the low word of the answer; the high word has to be cut off before
                // comparing.
                note("defid " + std::to_string(LOWORD(static_cast<DWORD>(SendMessage(d, DM_GETDEFID, 0, 0)))));
                return TRUE;
            }
            if (m == WM_COMMAND) {
                note("command " + std::to_string(w));
                EndDialog(d, static_cast<int>(w));
                return TRUE;
            }
            return FALSE;
        }
    };
    key(VK_RETURN, '\r');
    EXPECT_EQ(DialogBox(fixture_instance, MAKEINTRESOURCE(10), owner, reinterpret_cast<FARPROC>(Probe::proc)), 60);
    EXPECT_TRUE(heard("defid 60"));
    // Setting the id also restyles the buttons: the old default, 1, goes plain and 60 gets the
    // heavy frame.
    EXPECT_TRUE(heard("plain 1") && heard("default 60"));
}

TEST_F(Dialogs, TheMessageFilterSeesEveryMessageFirst) {
    // Static so that the local struct's hook procedure can reach it, and cleared because a static
    // keeps its contents if the test is repeated in the same process.
    static std::vector<int> codes;
    codes.clear();
    struct Filter {
        static LRESULT proc(int code, WPARAM, LPARAM lParam) {
            const MSG* m = reinterpret_cast<const MSG*>(lParam);
            codes.push_back(code);
            // Swallows Esc, so that the dialog never sees it.
            return m->message == WM_KEYDOWN && m->wParam == VK_ESCAPE;
        }
    };
    const FARPROC hook = reinterpret_cast<FARPROC>(Filter::proc);
    SetWindowsHook(WH_MSGFILTER, hook);
    // Any command would end the dialog, which makes a leaked Esc visible: it would give 102
    // through Cancel, while the Enter behind it gives 101.
    end_on_command = 0;
    key(VK_ESCAPE, 0x1B);
    key(VK_RETURN, '\r');
    EXPECT_EQ(run(), IDOK + 100) << "Esc was taken by the filter";
    // Removed before the assertions below, since a failing ASSERT leaves the test at once and
    // would skip it.
    UnhookWindowsHook(WH_MSGFILTER, hook);
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(std::count(codes.begin(), codes.end(), MSGF_DIALOGBOX), static_cast<long>(codes.size()));
}

// All three strokes are queued up front. The outer loop takes the first Enter, the inner loop,
// running inside the outer WM_COMMAND, takes the second, and Alt+F4 is left for the outer dialog
// once it is active again.
TEST_F(Dialogs, CloseBecomesCancelAndANestedDialogGivesActivationBack) {
    nested_on_ok = true;
    end_on_command = IDCANCEL;
    key(VK_RETURN, '\r');  // OK: the inner dialog
    key(VK_RETURN, '\r');  // the inner dialog's OK
    key(VK_F4, 0, true);   // Alt+F4: SC_CLOSE, then IDCANCEL
    EXPECT_EQ(run(), IDCANCEL + 100);
    EXPECT_EQ(inner_result, 7);
    EXPECT_TRUE(heard("inner command 1"));
    EXPECT_TRUE(heard("inner ended, active is dialog: 1"));
    // 61536 is SC_CLOSE (0xF060). The dialog procedure sees it as a system command first and as
    // command 2 afterwards.
    EXPECT_LT(at("syscommand 61536"), at("command 2"));
}

// Four ways to fail before a loop starts: a missing template, a control that cannot be created, a
// module without the template, and a failure forced through the platform's switch.
TEST_F(Dialogs, ThatCannotBeMadeAnswerMinusOne) {
    EXPECT_EQ(run(99), -1) << "no such template";
    EXPECT_EQ(run(12), -1) << "a control of no class";
    EXPECT_EQ(DialogBox(screen.instance(), MAKEINTRESOURCE(10), owner, reinterpret_cast<FARPROC>(test_dialog)), -1)
        << "another module's template";
    platform.kernel.failing.set(static_cast<std::size_t>(plat::Failable::DialogBox));
    EXPECT_EQ(run(), -1);
    // A modal dialog disables its owner while it runs; after a failure the owner must still take
    // input, or the program would be stuck.
    EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(Dialogs, TheSystemMenuGreysAnEntrySoThatItCannotBeChosen) {
    struct Probe {
        static BOOL proc(HWND d, UINT m, WPARAM w, LPARAM) {
            if (m == WM_INITDIALOG) {
                const HMENU menu = GetSystemMenu(d, FALSE);
                // EnableMenuItem answers the entry's previous state, so 0 means that it was
                // enabled until now.
                note("greyed before " + std::to_string(EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED)));
                note("same copy " + std::to_string(GetSystemMenu(d, FALSE) == menu));
                return TRUE;
            }
            if (m == WM_SYSCOMMAND) note("syscommand " + std::to_string(w));
            if (m == WM_COMMAND) {
                // Asking with TRUE resets the window's menu and answers no handle, hence the
                // expected "reverted 0".
                note("reverted " + std::to_string(GetSystemMenu(d, TRUE)));
                EndDialog(d, static_cast<int>(w));
                return TRUE;
            }
            return FALSE;
        }
    };
    key(VK_SPACE, ' ', true);  // Alt+Space opens the menu on "Verschieben"
    key(VK_DOWN);              // "Schließen", greyed
    key(VK_RETURN, '\r');      // cannot be chosen; the menu stays
    key(VK_ESCAPE, 0x1B);      // closes the menu
    // The first Esc is used up by the open menu, so a second one is needed to reach the dialog.
    // Without it the loop would have no command to end on.
    key(VK_ESCAPE, 0x1B);      // Cancel for the dialog
    EXPECT_EQ(DialogBox(fixture_instance, MAKEINTRESOURCE(10), owner, reinterpret_cast<FARPROC>(Probe::proc)), IDCANCEL);
    EXPECT_TRUE(heard("greyed before 0"));
    EXPECT_TRUE(heard("same copy 1"));
    EXPECT_FALSE(heard("syscommand 61536"));
    EXPECT_TRUE(heard("reverted 0"));
}

// The pointer on the system-menu box opens the menu; a click on an entry chooses it.
plat::Platform* clicking_platform = nullptr;

// The clicks are queued from WM_INITDIALOG, because their positions depend on where the window
// ended up; the modal loop reads them after the procedure has returned.
TEST_F(Dialogs, AClickOnTheSystemMenuBoxOpensTheMenuAndAnEntryIsChosenByAClick) {
    clicking_platform = &platform;
    struct Probe {
        static BOOL proc(HWND d, UINT m, WPARAM w, LPARAM) {
            if (m == WM_INITDIALOG) {
                ShowWindow(d, SW_SHOWNORMAL);
                // Where the box is, and the menu's second entry ("Schließen") below it.
                const plat::Window* win = plat::find_window(d);
                // The frame is laid out from 0, 0, so the results are relative to the window, and
                // its screen position is added below.
                const look::FrameLayout layout = look::frame_layout({0, 0, win->rect.width(), win->rect.height()},
                                                                    plat::frame_style_of(win->style));
                const int box_x = win->rect.left + layout.system_menu.left + 4;
                const int box_y = win->rect.top + layout.system_menu.top + 4;
                const int entry = plat::system_font()->height() + 2 * look::metrics::kClassic.menu_item_pad;
                // Goes one pixel past the bottom of the box, down one whole entry and half of the
                // next, to land in the middle of the second. With entries 20 pixels high, that is
                // 31 pixels below the box.
                const int close_y = win->rect.top + layout.system_menu.bottom + 1 + entry + entry / 2;
                auto& input = clicking_platform->queue.input;
                // The button events carry no position, so the move queued before each pair decides
                // what is clicked.
                input.push_back({.kind = plat::InputKind::PointerMove, .x = box_x, .y = box_y});
                input.push_back({.kind = plat::InputKind::ButtonDown});
                input.push_back({.kind = plat::InputKind::ButtonUp});
                input.push_back({.kind = plat::InputKind::PointerMove, .x = box_x + 10, .y = close_y});
                input.push_back({.kind = plat::InputKind::ButtonDown});
                input.push_back({.kind = plat::InputKind::ButtonUp});
                return TRUE;
            }
            if (m == WM_SYSCOMMAND) note("syscommand " + std::to_string(w));
            if (m == WM_COMMAND) {
                EndDialog(d, static_cast<int>(w));
                return TRUE;
            }
            return FALSE;
        }
    };
    EXPECT_EQ(DialogBox(fixture_instance, MAKEINTRESOURCE(10), owner, reinterpret_cast<FARPROC>(Probe::proc)), IDCANCEL);
    // The literal is split after \xDF because a hex escape takes in all hex digits that follow,
    // and the "e" of "en" would count as one.
    EXPECT_TRUE(heard("syscommand 61536")) << "Schlie\xDF" "en sends SC_CLOSE, which closes the dialog as Cancel";
}

}  // namespace
