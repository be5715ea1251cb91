// The change-password dialog, reached from the configure dialog's "&Setze Kennwort..." button
// and driven by the keyboard, judged by the password stored in control.ini.
#include <gtest/gtest.h>

#include "harness.h"

namespace e2e {
namespace {

// Stored forms of the shared scramble: "abc" (or "ABC") is "kiC", "ab" is "A*", "z" is "p".
const std::string kProtected = "[Screen Saver.Olvenar Dad4]\nPWProtected=1\n";

std::string with_password(const std::string& stored) { return kProtected + "\n[ScreenSaver]\nPassword=" + stored + "\n"; }

// Opens the change-password dialog, runs the keys in it, then cancels the configure dialog,
// so that only the change-password dialog can have written anything.
std::string after(const std::string& file, std::vector<std::string> keys) {
    TempDir dir;
    write_file(dir / "control.ini", file);
    keys.insert(keys.begin(), "key Alt+S");
    keys.push_back("key Esc");
    const RunResult r = run_configure(dir, keys);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    return read_file(dir / "control.ini");
}

TEST(ChangePassword, AFirstPasswordIsTypedTwice) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::string expect;
    };
    const std::string none = kProtected;
    const Case cases[] = {
        // Opening: the focus is in the new field, Tab skips the disabled old one.
        {"typed twice", {"type abc", "key Tab", "type abc", "key Enter"}, with_password("kiC")},
        {"letter case differs", {"type abc", "key Tab", "type ABC", "key Enter"}, with_password("kiC")},
        // The greyed label's mnemonic is passed over: the typing stays in new.
        {"Alt+K skipped", {"key Alt+K", "type abc", "key Tab", "type abc", "key Enter"}, with_password("kiC")},
        // While new is empty, Cancel is the default button: Enter cancels and writes nothing.
        {"Enter with nothing typed", {"key Enter"}, none},
        {"typed and taken back", {"type a", "key Backspace", "key Enter"}, none},
        {"only the repeat typed", {"key Tab", "type abc", "key Enter"}, none},
        {"Esc", {"type abc", "key Tab", "type abc", "key Esc"}, none},
        {"Alt+A", {"type abc", "key Tab", "type abc", "key Alt+A"}, none},
        {"Close", {"type abc", "key Tab", "type abc", "key Alt+F4"}, none},
        // Only 20 characters go in; the stored form is that of the upper-cased 20.
        {"too long", {"type abcdefghijklmnopqrstuvwxy", "key Tab", "type ABCDEFGHIJKLMNOPQRST", "key Enter"},
         with_password("ABCDEFGOUJKLMNUPQl>m")},
    };
    for (const Case& c : cases) EXPECT_EQ(after(none, c.keys), c.expect) << c.name;
}

TEST(ChangePassword, ChangingNeedsTheOldPassword) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::string expect;
    };
    const std::string stored = with_password("kiC");  // "abc"
    const Case cases[] = {
        {"right old", {"type abc", "key Tab", "type ab", "key Tab", "type ab", "key Enter"}, with_password("A*")},
        {"old in other case", {"type ABC", "key Tab", "type z", "key Tab", "type Z", "key Enter"}, with_password("p")},
        // Box 1006, Enter closes it; all three fields are cleared and the focus is in old, so the
        // second try starts from nothing.
        {"wrong old, then right",
         {"type abd", "key Tab", "type ab", "key Tab", "type ab", "key Enter", "key Enter", "type abc", "key Tab",
          "type z", "key Tab", "type z", "key Enter"},
         with_password("p")},
        // Old left empty: the scrambled empty text is not the stored one, box 1006.
        {"old empty", {"key Enter", "key Enter", "type abc", "key Tab", "type z", "key Tab", "type z", "key Enter"},
         with_password("p")},
        // Box 1004: new and repeat cleared, focus in new, old keeps its text.
        {"new and repeat differ",
         {"type abc", "key Tab", "type ab", "key Tab", "type ax", "key Enter", "key Enter", "type z", "key Tab",
          "type z", "key Enter"},
         with_password("p")},
        // Right old and both new fields empty: the password is cleared.
        {"clearing", {"type abc", "key Enter"}, with_password("")},
        // While new is greyed, its label's mnemonic is passed over: the typing stays in old.
        {"Alt+N skipped", {"key Alt+N", "type abc", "key Enter"}, with_password("")},
        // New and repeat stay disabled until old has text: Tab goes past them to OK.
        {"new disabled at first", {"key Tab", "type zz", "key Esc"}, stored},
        {"wrong old then Cancel", {"type abd", "key Enter", "key Enter", "key Esc"}, stored},
    };
    for (const Case& c : cases) EXPECT_EQ(after(stored, c.keys), c.expect) << c.name;
}

TEST(ChangePassword, AfterClearingTheDialogAsksForAFirstPasswordAndTheSaverForNothing) {
    TempDir dir;
    write_file(dir / "control.ini", with_password("kiC"));
    // Clear, then open again: first-password mode, where the focus starts in new.
    RunResult r = run_configure(dir, {"key Alt+S", "type abc", "key Enter", "key Alt+S", "key Esc", "key Esc"});
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_EQ(read_file(dir / "control.ini"), with_password(""));
    r = run_configure(dir, {"key Alt+S", "type z", "key Tab", "type z", "key Enter", "key Esc"});
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_EQ(read_file(dir / "control.ini"), with_password("p"));

    // With the password cleared and protection on, the saver takes only the empty entry.
    struct Case {
        const char* script;
        int exit_code;
    };
    for (const Case& c : {Case{"1000 key A\n2000 type abc\n3000 key Enter\n4000 key Enter\n", 124},
                          Case{"1000 key A\n2000 key Enter\n", 0}}) {
        write_file(dir / "control.ini", "[Screen Saver.Olvenar]\nintroType=-3\n" + with_password(""));
        write_file(dir / "events", c.script);
        r = run_headless({"--profile-dir", dir.path().string(), "--events", (dir / "events").string(), "--stop-after",
                          "8000", "/s"});
        EXPECT_EQ(r.exit_code, c.exit_code) << c.script << r.err;
    }
}

TEST(ChangePassword, FailingMessageBoxesAndHelpLeaveTheDialogUsable) {
    struct Case {
        const char* call;
        std::vector<std::string> after_f1;  // what the user must do about the no-help box
    };
    // With no help file and no message box, F1 shows nothing; with no help engine, the
    // no-help box comes up and Enter closes it. A wrong old password with no box to show
    // clears the fields all the same, and the right one then goes in.
    for (const Case& c : {Case{"MessageBox", {}}, Case{"WinHelp", {"key Enter"}}}) {
        TempDir dir;
        write_file(dir / "control.ini", with_password("kiC"));
        std::vector<std::string> keys = {"key Alt+S", "key F1"};
        keys.insert(keys.end(), c.after_f1.begin(), c.after_f1.end());
        for (const char* k : {"type abd", "key Enter"}) keys.emplace_back(k);
        if (std::string(c.call) == "WinHelp") keys.emplace_back("key Enter");
        for (const char* k : {"type abc", "key Tab", "type z", "key Tab", "type z", "key Enter", "key Esc"})
            keys.emplace_back(k);
        const RunResult r = run_configure(dir, keys, {"--fail", c.call}, {},
                                          {"OLVENAR_HELP_PATH=" + (dir / "no-help").string()});
        EXPECT_EQ(r.exit_code, 1) << c.call << r.err;
        EXPECT_EQ(read_file(dir / "control.ini"), with_password("p")) << c.call;
    }
}

}  // namespace
}  // namespace e2e
