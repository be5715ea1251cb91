// The change-password dialog run on a virtual screen, watched through the message filters:
// the message boxes it shows, and its requests to the help engine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "config/config.h"
#include "help/help_state.h"
#include "kernel/resources.h"
#include "olvenar.h"
#include "saver_program.h"
#include "password/password.h"
#include "shell/shell.h"
#include "user/window_manager.h"
#include "virtual_screen.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// A key of its own for the test: the filter turns it into the dialog's Cancel, wherever
// the focus is (the help window takes it when it opens).
constexpr WPARAM kCancelKey = 0x71;  // F2

struct Box {
    std::string caption;
    std::string text;
    bool icon = false;
};
std::vector<Box> boxes;
HWND last_box = 0;
HWND dialog = 0;

LRESULT watch(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* m = reinterpret_cast<const MSG*>(lParam);
    if (code == MSGF_MESSAGEBOX && GetActiveWindow() != last_box) {
        last_box = GetActiveWindow();
        Box b;
        char text[300] = {};
        GetWindowText(last_box, text, sizeof text);
        b.caption = text;
        for (HWND c : plat::find_window(last_box)->children) {
            GetWindowText(c, text, sizeof text);
            if ((GetWindowLong(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) b.icon = IsWindowVisible(c);
            else if (std::string(text) != "OK") b.text = text;
        }
        boxes.push_back(b);
    }
    if (code == MSGF_DIALOGBOX && m->message == WM_KEYDOWN && m->wParam == kCancelKey) {
        PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
        return 1;
    }
    // The program's F1 filter, as the program installs it.
    return code == MSGF_DIALOGBOX ? HELPMESSAGEFILTERHOOKFUNCTION(code, wParam, lParam) : 0;
}

BOOL note_dialog(HWND d, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) dialog = d;
    return DLGCHANGEPASSWORD(d, message, wParam, lParam);
}

class ChangePasswordDialog : public ::testing::Test {
protected:
    const support::TempFolder scratch{"olvenar-cpw"};
    const fs::path dir = scratch.path();
    support::VirtualScreen screen{640, 480, dir, plat::kDefaultDpi, support::saver_program()};
    plat::Platform& platform = screen.platform();
    FARPROC hook = reinterpret_cast<FARPROC>(watch);

    void SetUp() override {
        boxes.clear();
        last_box = 0;
        AppInstance = platform.kernel.modules.instance_of(plat::ProgramResources);
        LoadString(AppInstance, IDS_SAVERSECTION, SaverSection, sizeof SaverSection);
        HelpMessageId = RegisterWindowMessage(SaverSection);
        LoadSaverTexts();
        fs::create_directories(dir / "help");
        fs::copy_file(OLVENAR_HELP_FILE, dir / "help" / "olvenar.hlp");
        use_help("help");
        SetWindowsHook(WH_MSGFILTER, hook);
    }
    void TearDown() override {
        UnhookWindowsHook(WH_MSGFILTER, hook);
        unsetenv("OLVENAR_HELP_PATH");
    }
    void use_help(const std::string& folder) { setenv("OLVENAR_HELP_PATH", (dir / folder).c_str(), 1); }
    void stored(const std::string& password) {
        std::ofstream(dir / "control.ini") << "[ScreenSaver]\nPassword=" << password << "\n";
    }
    void key(WPARAM vk, char ch = 0) {
        platform.queue.input.push_back({.kind = plat::InputKind::KeyDown, .vk = static_cast<unsigned>(vk)});
        if (ch) platform.queue.input.push_back({.kind = plat::InputKind::Char, .ch = static_cast<unsigned char>(ch)});
        platform.queue.input.push_back({.kind = plat::InputKind::KeyUp, .vk = static_cast<unsigned>(vk)});
    }
    void type(const std::string& text) {
        for (char c : text) key(static_cast<WPARAM>(std::toupper(static_cast<unsigned char>(c))), c);
    }
    int run() {
        return DialogBox(AppInstance, MAKEINTRESOURCE(IDD_CHANGEPASSWORD), screen.window(),
                         reinterpret_cast<FARPROC>(note_dialog));
    }
    HWND viewer() const { return platform.help->viewer; }
};

TEST_F(ChangePasswordDialog, WrongOldPasswordAndDifferingRepeatShowTheirBoxes) {
    stored("kiC");  // "abc"
    type("abd");
    key(VK_RETURN, '\r');  // box 1006
    key(VK_RETURN, '\r');
    type("abc");
    key(VK_TAB, '\t');
    type("ab");
    key(VK_TAB, '\t');
    type("ax");
    key(VK_RETURN, '\r');  // box 1004
    key(VK_RETURN, '\r');
    key(VK_ESCAPE, 0x1B);
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "\xC4ndere Kennwort...");
    EXPECT_EQ(boxes[0].text, "Das alte Kennwort stimmt nicht.\n\nPr\xFC"
                             "fen Sie die Eingabe und versuchen Sie es erneut.");
    EXPECT_TRUE(boxes[0].icon);
    EXPECT_EQ(boxes[1].caption, "\xC4ndere Kennwort...");
    EXPECT_EQ(boxes[1].text,
              "Das neue Kennwort und die Kontrolleingabe stimmen nicht \xFC"
              "berein.\n\nVersuchen Sie es erneut.");
    EXPECT_TRUE(boxes[1].icon);
}

// A password that cannot be stored: a box says so and why, the dialog stays with what was
// typed, and the stored one is as it was.
TEST_F(ChangePasswordDialog, AStoreThatFailsIsToldAndTheDialogStays) {
    struct Case {
        const char* what;
        bool read_only;  // else the write itself is made to fail
        std::string reason;
    };
    const std::string file = (dir / "control.ini").string();
    for (const Case& c : {Case{"read-only", true, "Die Datei " + file + " ist schreibgesch\xFCtzt."},
                          Case{"failing", false, "Die Datei " + file + " kann nicht geschrieben werden."}}) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        last_box = 0;
        stored("kiC");  // "abc"
        const std::string before = "[ScreenSaver]\nPassword=kiC\n";
        if (c.read_only) fs::permissions(dir / "control.ini", fs::perms::owner_read);
        else platform.kernel.failing.set(static_cast<std::size_t>(plat::Failable::WritePrivateProfileString));
        type("abc");
        key(VK_TAB, '\t');
        type("z");
        key(VK_TAB, '\t');
        type("z");
        key(VK_RETURN, '\r');  // the box
        key(VK_RETURN, '\r');
        key(VK_RETURN, '\r');  // OK again, with the fields as they were: the box again
        key(VK_RETURN, '\r');
        key(VK_ESCAPE, 0x1B);
        EXPECT_EQ(run(), 0) << "ended only by the Cancel";
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].caption, "OLVENAR: DAD 4");
        EXPECT_EQ(boxes[0].text, std::string("Das Kennwort konnte nicht gespeichert werden.\n\n") + c.reason);
        EXPECT_TRUE(boxes[0].icon);
        EXPECT_EQ(boxes[1].text, boxes[0].text);
        platform.kernel.failing.reset();
        fs::permissions(dir / "control.ini", fs::perms::owner_read | fs::perms::owner_write);
        std::ifstream in(dir / "control.ini");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
    }
}

TEST_F(ChangePasswordDialog, F1ShowsTopic9000AndEveryEndAfterThatClosesTheHelp) {
    stored("");
    key(VK_F1);
    key(kCancelKey);
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(IsWindow(viewer())) << "Cancel sent HELP_QUIT";

    // The help stands accepted: a later opening's end, by OK too, closes a help window that
    // is up by then, though this opening asked for none.
    ASSERT_TRUE(WinHelp(0, HelpFileName, HELP_CONTEXT, 9000));
    char caption[80] = {};
    GetWindowText(viewer(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Hilfe - Kennwort \xE4ndern");
    type("z");
    key(VK_TAB, '\t');
    type("z");
    key(VK_RETURN, '\r');
    EXPECT_EQ(run(), 1);
    EXPECT_FALSE(IsWindow(viewer()));
}

TEST_F(ChangePasswordDialog, MissingOrDamagedHelpShowsTheNoHelpBoxAndEndsWithoutHelpQuit) {
    std::ofstream(dir / "help" / "olvenar.hlp", std::ios::trunc) << "OLVENAR-HELP 1\n.topic 9000 Abgeschnitten\n";
    fs::create_directories(dir / "empty");
    for (const char* folder : {"empty", "help"}) {
        boxes.clear();
        last_box = 0;
        stored("");
        use_help(folder);
        key(VK_F1);
        key(VK_RETURN, '\r');  // closes the no-help box
        key(kCancelKey);
        EXPECT_EQ(run(), 0);
        ASSERT_EQ(boxes.size(), 1u) << folder;
        EXPECT_EQ(boxes[0].caption, "OLVENAR: DAD 4");
        EXPECT_EQ(boxes[0].text, NoHelpText);
        EXPECT_FALSE(boxes[0].icon);
    }
    // The refused request left no help to quit: a window opened now stays after an end.
    fs::copy_file(OLVENAR_HELP_FILE, dir / "empty" / "olvenar.hlp");
    use_help("empty");
    ASSERT_TRUE(WinHelp(0, HelpFileName, HELP_CONTEXT, 9000));
    key(kCancelKey);
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(IsWindow(viewer()));
}

}  // namespace
