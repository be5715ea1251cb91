// The configure dialog as a user drives it with the keyboard, judged by control.ini's bytes
// and the exit code.
#include <gtest/gtest.h>

#include "harness.h"

namespace e2e {
namespace {

const std::string kSection = "[Screen Saver.Olvenar Dad4]\n";

// The sixteen keys as OK writes them, in their order, for a file that had none of them.
std::string written_keys(const std::string& speed) {
    return "Speed=" + speed +
           "\nPWProtected=0\nFontHeight=0\nFontWidth=0\nFontEscapement=0\nFontOrientation=0\nFontWeight=0"
           "\nFontItalic=0\nFontUnderline=0\nFontStrikeOut=0\nFontCharSet=0\nFontOutPrecision=0"
           "\nFontClipPrecision=0\nFontQuality=0\nFontPitchAndFamily=0\nFontFaceName=MS Sans Serif\n";
}

TEST(Configure, OkRewritesAllSixteenKeysInPlaceAndKeepsEveryOtherByte) {
    TempDir dir;
    const std::string before =
        "; kept as it is\r\n"
        "[Other]\r\n"
        "Speed=7\r\n"
        "\r\n"
        "[Screen Saver.Olvenar Dad4]\r\n"
        "FontFaceName=Courier New\r\n"
        "Unknown=yes\r\n"
        "Speed=40000\r\n"
        "FontCharSet=300\r\n"
        "FontHeight=-24\r\n"
        "\r\n"
        "[Screen Saver.Olvenar]\r\n"
        "introType=3\r\n";
    write_file(dir / "control.ini", before);
    const RunResult r = run_configure(dir, {"key Enter"});
    EXPECT_EQ(r.exit_code, 1) << r.err;
    // Keys that were there change in their lines; the missing ones follow at the section's end,
    // in the order they are written; 40000 goes back as its 16 bits' signed value, the
    // character set as its low 8 bits.
    const std::string after =
        "; kept as it is\r\n"
        "[Other]\r\n"
        "Speed=7\r\n"
        "\r\n"
        "[Screen Saver.Olvenar Dad4]\r\n"
        "FontFaceName=Courier New\r\n"
        "Unknown=yes\r\n"
        "Speed=-25536\r\n"
        "FontCharSet=44\r\n"
        "FontHeight=-24\r\n"
        "PWProtected=0\r\n"
        "FontWidth=0\r\n"
        "FontEscapement=0\r\n"
        "FontOrientation=0\r\n"
        "FontWeight=0\r\n"
        "FontItalic=0\r\n"
        "FontUnderline=0\r\n"
        "FontStrikeOut=0\r\n"
        "FontOutPrecision=0\r\n"
        "FontClipPrecision=0\r\n"
        "FontQuality=0\r\n"
        "FontPitchAndFamily=0\r\n"
        "\r\n"
        "[Screen Saver.Olvenar]\r\n"
        "introType=3\r\n";
    EXPECT_EQ(read_file(dir / "control.ini"), after);
}

TEST(Configure, EveryWayOfCancellingWritesNothing) {
    const std::vector<std::vector<std::string>> ways = {
        {"key Esc"}, {"key Alt+F4"}, {"key Alt+A"}, {"key Tab", "key Tab", "key Space"},
        // typed changes and a toggled check box are dropped as well
        {"type 999", "key Alt+K", "key Esc"},
    };
    for (const auto& way : ways) {
        TempDir dir;
        const std::string before = kSection + "Speed=123\nPWProtected=0\n";
        write_file(dir / "control.ini", before);
        const RunResult r = run_configure(dir, way);
        EXPECT_EQ(r.exit_code, 1) << way[0] << r.err;
        EXPECT_EQ(read_file(dir / "control.ini"), before) << way[0];
    }
    TempDir dir;  // no file: none is made
    EXPECT_EQ(run_configure(dir, {"key Esc"}).exit_code, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "control.ini"));
}

TEST(Configure, TheIntervalIsAnUnsignedNumberOfSixteenBits) {
    struct Case {
        const char* stored;  // nullptr: no Speed key
        std::vector<std::string> typing;
        const char* written;
    };
    const Case cases[] = {
        {nullptr, {}, "250"},                      // the default shows, and goes back
        {"40000", {}, "-25536"},                   // shown as 40000, stored as its 16 bits
        {"-1", {}, "-1"},                          // shown as 65535
        {"-25536", {}, "-25536"},
        {"100", {"type 500"}, "500"},              // the box's text is selected: typing replaces it
        {"100", {"key Delete"}, "0"},              // empty
        {"100", {"type abc"}, "0"},                // letters
        {"100", {"type -5"}, "0"},                 // a sign
        {"100", {"type 7", "key Home", "type x"}, "0"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        write_file(dir / "control.ini", c.stored ? kSection + "Speed=" + c.stored + "\n" : std::string());
        std::vector<std::string> events = c.typing;
        events.push_back("key Enter");
        const RunResult r = run_configure(dir, events);
        EXPECT_EQ(r.exit_code, 1) << r.err;
        const std::string file = read_file(dir / "control.ini");
        EXPECT_NE(file.find("Speed=" + std::string(c.written) + "\n"), std::string::npos)
            << (c.stored ? c.stored : "none") << " " << (c.typing.empty() ? "" : c.typing[0]) << "\n" << file;
    }
}

TEST(Configure, TheCheckBoxAndTheSetPasswordButtonFollowEachOther) {
    struct Case {
        const char* stored;
        std::vector<std::string> keys;
        const char* protection;
        bool password_dialog_opened;
    };
    // Alt+S reaches "&Setze Kennwort..." only while it is enabled; the change-password
    // dialog then opens in first-password mode, where Enter with nothing typed cancels it.
    // Without the dialog, that Enter ends the configure dialog with OK at once and the
    // second Enter falls on nothing.
    const Case cases[] = {
        {"0", {"key Alt+S"}, "0", false},
        {"0", {"key Alt+K", "key Alt+S"}, "1", true},
        {"0", {"key Alt+K", "key Alt+K", "key Alt+S"}, "0", false},
        {"1", {"key Alt+S"}, "1", true},
        {"1", {"key Alt+K", "key Alt+S"}, "0", false},
        {"1", {"key Alt+K", "key Space", "key Alt+S"}, "1", true},  // the check box keeps the focus
    };
    for (const Case& c : cases) {
        TempDir dir;
        write_file(dir / "control.ini", kSection + "PWProtected=" + c.stored + "\n");
        std::vector<std::string> events = c.keys;
        events.push_back("key Enter");
        if (c.password_dialog_opened) events.push_back("key Enter");
        const RunResult r = run_configure(dir, events);
        EXPECT_EQ(r.exit_code, 1) << r.err;
        EXPECT_NE(read_file(dir / "control.ini").find("PWProtected=" + std::string(c.protection) + "\n"),
                  std::string::npos)
            << c.stored << " then " << c.keys.size() << " keys";
    }
}

TEST(Configure, APasswordSetFromTheDialogStaysWhenItIsCancelledAndTheFocusReturnsToOk) {
    TempDir dir;
    const std::string before = kSection + "PWProtected=1\n";
    write_file(dir / "control.ini", before);
    // "abc" scrambles to "kiC"; Esc then cancels the configure dialog.
    RunResult r = run_configure(dir, {"key Alt+S", "type abc", "key Tab", "type abc", "key Enter", "key Esc"});
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_EQ(read_file(dir / "control.ini"), before + "\n[ScreenSaver]\nPassword=kiC\n");

    // Space on the focused OK button ends the configure dialog with OK, after either end of the
    // change-password dialog.
    for (const char* end : {"key Enter", "key Esc"}) {
        TempDir again;
        write_file(again / "control.ini", before);
        r = run_configure(again, {"key Alt+S", "type abc", "key Tab", "type abc", end, "key Space"});
        EXPECT_EQ(r.exit_code, 1) << r.err;
        EXPECT_NE(read_file(again / "control.ini").find("FontFaceName=MS Sans Serif\n"), std::string::npos) << end;
    }
}

TEST(Configure, F1AndTheInfoButtonShowInfoAndEveryWayOutKeepsConfiguring) {
    const std::vector<std::string> opens = {"key F1", "key Alt+I", "key Tab", "key F1"};
    const std::vector<std::string> ends = {"key Enter", "key Esc", "key Alt+F4", "key Alt+O", "key Space"};
    for (const std::string& open : opens) {
        for (const std::string& end : ends) {
            TempDir dir;
            // F1 inside Info opens nothing more: one end closes it, and the interval typed
            // afterwards reaches the configure dialog.
            const RunResult r = run_configure(dir, {open, "key F1", end, "key Alt+Z", "type 321", "key Enter"});
            EXPECT_EQ(r.exit_code, 1) << open << " " << end << r.err;
            EXPECT_NE(read_file(dir / "control.ini").find("Speed=321\n"), std::string::npos) << open << " " << end;
        }
    }
}

TEST(Configure, EveryControlIsReachedByTabAndByItsMnemonic) {
    struct Case {
        std::vector<std::string> keys;
        const char* expect;  // in the file after the keys and a final Enter
    };
    // Protection on, so that "&Setze Kennwort..." takes part. Each row reaches one control and
    // shows it was there: the check box flips, the interval takes typing, a dialog opens
    // (Enter then ends that dialog first, the next Enter the configure dialog).
    const Case cases[] = {
        {{"key Tab", "key Tab", "key Tab", "key Tab", "key Tab", "key Space"}, "PWProtected=0\n"},
        {{"key Alt+K"}, "PWProtected=0\n"},
        {{"key Tab", "key K"}, "PWProtected=0\n"},  // without Alt, where the focus is not in the edit
        {{"key Tab", "key Alt+Z", "type 42"}, "Speed=42\n"},
        {{"key Tab", "key Tab", "key Tab", "key Tab", "key Tab", "key Tab", "key Space", "key Esc"}, "Speed=250\n"},
        {{"key Alt+S", "key Esc"}, "Speed=250\n"},
        // Back from Info the focus is on its button, which Enter would press again: Alt+O is OK.
        {{"key Tab", "key Tab", "key Tab", "key Tab", "key Space", "key Enter", "key Alt+O"}, "Speed=250\n"},
        {{"key Alt+I", "key Enter"}, "Speed=250\n"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        write_file(dir / "control.ini", kSection + "PWProtected=1\n");
        std::vector<std::string> events = c.keys;
        events.push_back("key Enter");
        const RunResult r = run_configure(dir, events);
        EXPECT_EQ(r.exit_code, 1) << c.keys.back() << r.err;
        EXPECT_NE(read_file(dir / "control.ini").find(c.expect), std::string::npos) << c.keys.size() << " keys";
    }
}

TEST(Configure, OkOnAMissingFileWritesTheSixteenKeysInOrder) {
    TempDir dir;
    const RunResult r = run_configure(dir, {"type 77", "key Enter"});
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_EQ(read_file(dir / "control.ini"), kSection + written_keys("77"));
}

TEST(Configure, WithoutItsProcedureInstanceNothingShowsAndTheExitCodeIsZero) {
    TempDir dir;
    const RunResult r = run_configure(dir, {"key Enter"}, {"--fail", "MakeProcInstance"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "control.ini"));
}

}  // namespace
}  // namespace e2e
