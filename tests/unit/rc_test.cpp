// The resource compiler: the program's own resources as it compiles them, the script and
// module-definition languages, icon decoding, the C++ it writes, and its faults.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "cpp_emitter.h"
#include "def_parser.h"
#include "file_io.h"
#include "icon_reader.h"
#include "script_parser.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The build defines OLVENAR_RES_DIR, so the tests read the resource files from that folder
// wherever they are started.
const fs::path res_dir = OLVENAR_RES_DIR;

// Parses the program's script on the first call and hands the same object to later callers, so
// pointers that find_dialog returns into it stay valid for the rest of the run.
const rc::Script& real_script()
{
    // The lambda returns a value, so it can use EXPECT but not ASSERT. After a failed parse it
    // yields an empty Script, and callers then fail on their own size or null checks. The parse
    // error is reported only in the test that made the first call.
    static const rc::Script script = [] {
        auto parsed = rc::parse_script(res_dir / "olvenar.rc");
        EXPECT_TRUE(parsed.ok()) << (parsed.ok() ? "" : rc::format(parsed.error()));
        return parsed.ok() ? std::move(parsed).value() : rc::Script{};
    }();
    return script;
}

// Returns a pointer into the script's own dialog list, or nullptr when no dialog has the id. The
// pointer is good only while that script lives, and callers assert it is not null before reading
// through it.
const rc::Dialog* find_dialog(const rc::Script& script, unsigned id)
{
    const auto it = std::ranges::find(script.dialogs, id, &rc::Dialog::id);
    return it == script.dialogs.end() ? nullptr : &*it;
}

// Gives each caller its own copy of the icon file, so a test can patch bytes freely. A failed read
// is recorded as a test failure and yields an empty vector.
std::vector<std::uint8_t> real_icon_bytes()
{
    const auto bytes = rc::read_file(res_dir / "olvenar.ico");
    EXPECT_TRUE(bytes.has_value());
    return bytes ? std::vector<std::uint8_t>(bytes->begin(), bytes->end()) : std::vector<std::uint8_t>{};
}

// The tool's exit status, or -1 when the command did not end by a normal exit, with everything it
// wrote to stderr.
struct ToolRun {
    int status;
    std::string err;
};

// Keeps spaces and shell characters in a path literal. The path itself must hold no single quote,
// since that would end the quoting early.
std::string shell_quote(const fs::path& path)
{
    return "'" + path.string() + "'";
}

// Runs the built tool with the given options besides --rc and -o; its stderr goes to err_file.
ToolRun run_tool(const fs::path& rc_file, const std::string& options, const fs::path& out, const fs::path& err_file)
{
    // The options are pasted in unquoted so that one string can carry several arguments. Callers
    // must therefore quote paths and shell characters inside it themselves. Only stderr is
    // redirected.
    const std::string command = shell_quote(OLVENAR_RC) + " --rc " + shell_quote(rc_file) + " " + options + " -o " +
                                shell_quote(out) + " 2>" + shell_quote(err_file);
    // std::system returns a wait status, not an exit code, so it has to be unpacked with the
    // WIFEXITED and WEXITSTATUS macros before a test can compare it with 0, 1 or 2.
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, rc::read_file(err_file).value_or("")};
}

// Scratch files of one test.
class RcFiles : public ::testing::Test {
protected:
    // The name may contain subfolders, as in "inc/ids.h", so the parent folders are created before
    // the file. The fault tests write the same name again and again and count on the new text
    // replacing the old.
    fs::path write(const std::string& name, std::string_view text)
    {
        const fs::path path = dir_ / name;
        fs::create_directories(path.parent_path());
        EXPECT_TRUE(rc::write_file(path, text));
        return path;
    }

    // The script is always stored as test.rc directly in the scratch folder. Headers and icons it
    // names by relative path must have been written there beforehand, and the fault table relies
    // on that file name.
    rc::Outcome<rc::Script> compile(std::string_view script) { return rc::parse_script(write("test.rc", script)); }

    // Must stay declared before dir_, because members are initialised in declaration order and
    // dir_ takes its value from this object.
    const support::TempFolder scratch_{"olvenar-rc"};
    const fs::path dir_ = scratch_.path();
};

// ---- the program's resources ----

TEST(RealResources, StringsHoldTheExactWindows1252Bytes)
{
    // The bytes are written as octal escapes, \374 for ü and \304 for Ä. An octal escape ends
    // after three digits, so the "b" in "\374berein" stays a letter, where a hex escape would
    // swallow it.
    const std::vector<rc::StringEntry> expected = {
        {1000, "PWProtected"},
        {1001, "control.ini"},
        {1002, "ScreenSaver"},
        {1003, "Password"},
        {1004, "Das neue Kennwort und die Kontrolleingabe stimmen nicht \374berein.\n\nVersuchen Sie es erneut."},
        {1005, "\304ndere Kennwort..."},
        {1006, "Das alte Kennwort stimmt nicht.\n\nPr\374fen Sie die Eingabe und versuchen Sie es erneut."},
        {1007, "Screen Saver.Olvenar Dad4"},
    };
    const auto& strings = real_script().strings;
    // ASSERT rather than EXPECT, because the loop below indexes both lists by the same counter and
    // a shorter one would be read past its end.
    ASSERT_EQ(strings.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(strings[i].id, expected[i].id);
        EXPECT_EQ(strings[i].text, expected[i].text) << "string " << expected[i].id;
    }
}

// Compares controls position by position, so a changed order fails as well as a changed value. A
// count mismatch leaves only this helper, and the calling test carries on after it.
void expect_controls(const rc::Dialog& dialog, const std::vector<rc::Control>& expected)
{
    ASSERT_EQ(dialog.controls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const rc::Control& got = dialog.controls[i];
        const rc::Control& want = expected[i];
        SCOPED_TRACE("control " + std::to_string(i) + " " + want.text);
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.class_name, want.class_name);
        EXPECT_EQ(got.text, want.text);
        // Position and size are compared as one vector so that a failure prints all four numbers
        // together.
        EXPECT_EQ((std::vector{got.x, got.y, got.cx, got.cy}), (std::vector{want.x, want.y, want.cx, want.cy}));
        EXPECT_EQ(got.style, want.style) << std::hex << got.style;
        // Compared with zero, not with the expected entry, so this helper suits only dialogs whose
        // controls have no extended style.
        EXPECT_EQ(got.ex_style, 0u);
    }
}

// Order matters here because Windows moves the focus with Tab and the arrow keys in the order in
// which the controls are listed.
TEST(RealResources, ConfigureDialogHasItsControlsInOrder)
{
    const rc::Dialog* dialog = find_dialog(real_script(), 2003);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->caption, "Olvenar: Dad 4");
    EXPECT_EQ(dialog->font_face, "Arial");
    EXPECT_EQ(dialog->font_points, 8);
    EXPECT_EQ((std::vector{dialog->x, dialog->y, dialog->cx, dialog->cy}), (std::vector{8, 16, 184, 116}));
    // WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, and DS_SETFONT for FONT
    EXPECT_EQ(dialog->style, 0x90C800C0u);

    // Each style starts from 0x50000000, WS_CHILD | WS_VISIBLE, which the notes beside the entries
    // leave out. The OK button adds WS_GROUP 0x20000, WS_TABSTOP 0x10000 and BS_DEFPUSHBUTTON 1,
    // which gives 0x50030001. An id of -1 marks a control that has no id of its own.
    const std::vector<rc::Control> expected = {
        // SS_LEFT without WS_GROUP: one arrow-key group runs from the label through the OK button
        {-1, "STATIC", "&Zeitintervall:", 4, 6, 70, 8, 0x50000000, 0},
        {101, "EDIT", "", 76, 4, 16, 12, 0x50810000, 0},                          // ES_LEFT | WS_BORDER | WS_TABSTOP
        {-1, "STATIC", "ms", 94, 6, 14, 8, 0x50000000, 0},
        {1, "BUTTON", "&OK", 112, 6, 68, 14, 0x50030001, 0},                      // BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP
        {2, "BUTTON", "&Abbruch", 112, 24, 68, 14, 0x50010000, 0},                // BS_PUSHBUTTON | WS_TABSTOP
        {112, "BUTTON", "Schri&ftart ...", 112, 42, 68, 14, 0x50010000, 0},
        {111, "BUTTON", "&Info ...", 112, 60, 68, 14, 0x50010000, 0},
        {-1, "BUTTON", "Kennworteinstellungen", 4, 82, 176, 32, 0x50000007, 0},  // BS_GROUPBOX
        {108, "BUTTON", "&Kennwortschutz", 10, 96, 84, 10, 0x50010003, 0},       // BS_AUTOCHECKBOX | WS_TABSTOP
        {109, "BUTTON", "&Setze Kennwort...", 104, 94, 72, 14, 0x50010000, 0},
    };
    expect_controls(*dialog, expected);
}

TEST(RealResources, ChangePasswordDialogIsHiddenUntilItsModeIsSet)
{
    const rc::Dialog* dialog = find_dialog(real_script(), 2000);
    ASSERT_NE(dialog, nullptr);
    // 0xC4 is the same byte as the \304 in string 1005. The hex escape can stand directly before
    // "ndere" because "n" is not a hex digit.
    EXPECT_EQ(dialog->caption, "\xC4ndere Kennwort...");
    EXPECT_EQ(dialog->font_face, "Arial");
    EXPECT_EQ(dialog->font_points, 8);
    EXPECT_EQ((std::vector{dialog->x, dialog->y, dialog->cx, dialog->cy}), (std::vector{8, 16, 174, 78}));
    // WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, without WS_VISIBLE
    EXPECT_EQ(dialog->style, 0x80C800C0u);

    // Unlike in the configure dialog, the labels carry WS_GROUP and the OK button does not. The
    // three edit fields differ from the plain one there by ES_PASSWORD, 0x20.
    const std::vector<rc::Control> expected = {
        {100, "STATIC", "Altes &Kennwort:", 4, 4, 80, 8, 0x50020000, 0},      // SS_LEFT | WS_GROUP
        {104, "EDIT", "", 88, 2, 82, 12, 0x50810020, 0},                      // WS_BORDER | WS_TABSTOP | ES_PASSWORD
        {101, "STATIC", "&Neues Kennwort:", 4, 18, 80, 8, 0x50020000, 0},
        {105, "EDIT", "", 88, 16, 82, 12, 0x50810020, 0},
        {102, "STATIC", "Kontroll&eingabe:", 4, 32, 80, 8, 0x50020000, 0},
        {106, "EDIT", "", 88, 30, 82, 12, 0x50810020, 0},
        {1, "BUTTON", "&OK", 44, 60, 40, 14, 0x50010001, 0},                  // BS_DEFPUSHBUTTON | WS_TABSTOP
        {2, "BUTTON", "&Abbruch", 90, 60, 40, 14, 0x50010000, 0},             // BS_PUSHBUTTON | WS_TABSTOP
    };
    expect_controls(*dialog, expected);
}

TEST(RealResources, PasswordDialogsAreAsTabled)
{
    // WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, not visible
    constexpr std::uint32_t kStyle = 0x80C800C0u;
    // The literal is split after the second \xFC because "b" is a hex digit and would be read as
    // part of the escape. The first one needs no split, since "g" is not a hex digit. The same
    // holds for "f" in the next string.
    const std::string prompt = "Der Bildschirmschoner, den Sie verwenden, verf\xFCgt \xFC" "ber einen Kennwortschutz.\n\n"
                               "Geben Sie bitte das Kennwort ein.";
    const std::string wrong = "Falsches Kennwort!\n\nPr\xFC" "fen Sie bitte das Kennwort und versuchen Sie es erneut.";
    // Holds only what differs between the two dialogs. Caption, font, style and the position 8, 16
    // are the same for both and are checked in the loop.
    struct Case {
        unsigned id;
        int cx, cy;
        std::vector<rc::Control> controls;
    };
    // The buttons are centred in both dialogs: in 2001 they span 48 to 134, whose middle 91 is
    // half of 182, and in 2002 the single button spans 67 to 107, whose middle 87 is half of 174.
    const Case cases[] = {
        {2001, 182, 84,
         {{108, "STATIC", "", 4, 4, 32, 32, 0x50000003, 0},         // SS_ICON
          {-1, "STATIC", prompt, 38, 4, 140, 40, 0x50020000, 0},     // SS_LEFT | WS_GROUP
          {103, "STATIC", "&Kennwort:", 14, 50, 50, 8, 0x50020000, 0},
          {107, "EDIT", "", 68, 48, 80, 12, 0x50810020, 0},          // WS_BORDER | WS_TABSTOP | ES_PASSWORD
          {1, "BUTTON", "&OK", 48, 66, 40, 14, 0x50010001, 0},       // BS_DEFPUSHBUTTON | WS_TABSTOP
          {2, "BUTTON", "&Abbruch", 94, 66, 40, 14, 0x50010000, 0}}},
        {2002, 174, 70,
         {{108, "STATIC", "", 4, 4, 32, 32, 0x50000003, 0},
          {-1, "STATIC", wrong, 38, 4, 140, 40, 0x50020000, 0},
          {1, "BUTTON", "&OK", 67, 52, 40, 14, 0x50010001, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("dialog " + std::to_string(c.id));
        const rc::Dialog* dialog = find_dialog(real_script(), c.id);
        // A missing dialog ends the whole test, so the cases after it are not run.
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->caption, "OLVENAR-Bildschirmschoner");
        EXPECT_EQ(dialog->font_face, "Arial");
        EXPECT_EQ(dialog->font_points, 8);
        EXPECT_EQ((std::vector{dialog->x, dialog->y, dialog->cx, dialog->cy}), (std::vector{8, 16, c.cx, c.cy}));
        EXPECT_EQ(dialog->style, kStyle) << std::hex << dialog->style;
        expect_controls(*dialog, c.controls);
    }
}

TEST(RealResources, InfoDialogFramesItsParagraphs)
{
    const auto& script = real_script();
    std::vector<unsigned> ids;
    // Collects the ids in list order, so an added, missing or reordered dialog fails here even if
    // nothing else looks at it.
    std::ranges::transform(script.dialogs, std::back_inserter(ids), &rc::Dialog::id);
    EXPECT_EQ(ids, (std::vector<unsigned>{150, 2000, 2001, 2002, 2003}));

    const rc::Dialog* dialog = find_dialog(script, 150);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->caption, "OLVENAR - Information");
    EXPECT_EQ((std::vector{dialog->x, dialog->y, dialog->cx, dialog->cy}), (std::vector{8, 16, 248, 188}));
    EXPECT_EQ(dialog->style, 0x90C800C0u);
    const auto& c = dialog->controls;
    // The checks below use fixed indexes up to 11, so the count has to be certain first.
    ASSERT_EQ(c.size(), 12u);

    // The class is checked along with the style because the low bits mean different things per
    // class: 7 is SS_BLACKFRAME for a STATIC but BS_GROUPBOX for a BUTTON.
    EXPECT_EQ(c[0].class_name, "STATIC");
    EXPECT_EQ(c[0].style, 0x50000007u);  // SS_BLACKFRAME
    EXPECT_EQ(c[1].text, "O L V E N A R");
    EXPECT_EQ(c[1].style, 0x50020001u);  // SS_CENTER | WS_GROUP
    EXPECT_EQ((std::vector{c[2].x, c[2].y, c[2].cx, c[2].cy}), (std::vector{8, 19, 232, 16}));
    EXPECT_EQ((std::vector{c[3].x, c[3].y, c[3].cx, c[3].cy}), (std::vector{8, 35, 232, 8}));
    EXPECT_EQ(c[4].style, 0x50000008u);  // SS_GRAYFRAME
    EXPECT_EQ((std::vector{c[4].x, c[4].y, c[4].cx, c[4].cy}), (std::vector{6, 44, 236, 118}));

    // The paragraphs must lie inside the grey frame with a margin of 2. The frame runs from 44 to
    // 44 + 118 = 162, so they may start at 46 and must end by 160. Across, 8 to 240 sits in 6 to
    // 242 in the same way.
    int next_top = 46;
    std::string paragraphs;
    for (std::size_t i = 5; i < 11; ++i) {
        SCOPED_TRACE("paragraph " + std::to_string(i - 4));
        EXPECT_EQ(c[i].style, 0x50020000u);  // SS_LEFT | WS_GROUP
        EXPECT_EQ(c[i].x, 8);
        EXPECT_EQ(c[i].cx, 232);
        EXPECT_GE(c[i].y, next_top);
        EXPECT_FALSE(c[i].text.empty());
        // The bottom of this paragraph becomes the least top of the next, which rules out overlap
        // and wrong order but allows gaps.
        next_top = c[i].y + c[i].cy;
        // The texts are joined so that the search below does not depend on which paragraph holds a
        // phrase.
        paragraphs += c[i].text;
    }
    EXPECT_LE(next_top, 160);
    for (const char* needle : {"Uhrzeit", "beendet", "control.ini", "olvenar /s", "MIT-Lizenz",
                              "/usr/share/doc/olvenar/copyright"})
        EXPECT_NE(paragraphs.find(needle), std::string::npos) << needle;
    // The project's one version number: the script says it too.
    EXPECT_EQ(c[3].text, "Version " OLVENAR_VERSION);

    EXPECT_EQ(c[11].id, 1);
    EXPECT_EQ(c[11].style, 0x50030001u);
    // The button is centred: 104 + 40 / 2 = 124, half the dialog's width of 248.
    EXPECT_EQ((std::vector{c[11].x, c[11].y, c[11].cx, c[11].cy}), (std::vector{104, 168, 40, 14}));
}

TEST(RealResources, IconShowsColouredLettersOnBlack)
{
    const auto& icons = real_script().icons;
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].id, 100u);
    const rc::Image& image = icons[0].image;
    ASSERT_EQ(image.width, 32);
    ASSERT_EQ(image.height, 32);
    // Guards front() and back() below, which need at least one pixel. Pixels are 32-bit values
    // with alpha in the top byte, then red, green and blue.
    ASSERT_EQ(image.pixels.size(), 32u * 32u);

    constexpr std::uint32_t black = 0xFF000000;
    EXPECT_EQ(image.pixels.front(), black);
    EXPECT_EQ(image.pixels.back(), black);
    EXPECT_TRUE(std::ranges::all_of(image.pixels, [](std::uint32_t p) { return p >> 24 == 0xFF; }));
    // More than 512 of the 1024 pixels must be black, which tells a black background from black
    // details.
    EXPECT_GT(std::ranges::count(image.pixels, black), 32 * 32 / 2);
    // A set, because only the presence of a colour matters, not where it is or how often it
    // occurs.
    const std::set<std::uint32_t> colours(image.pixels.begin(), image.pixels.end());
    // One bright colour a letter, besides their shadows
    for (const std::uint32_t bright : {0xFFFF0000u, 0xFFFFFF00u, 0xFF00FF00u, 0xFF00FFFFu, 0xFF0000FFu, 0xFFFF00FFu, 0xFFFFFFFFu})
        EXPECT_TRUE(colours.contains(bright)) << std::hex << bright;
}

TEST(RealResources, ModuleDefinition)
{
    const auto parsed = rc::parse_def(res_dir / "olvenar.def");
    ASSERT_TRUE(parsed.ok()) << rc::format(parsed.error());
    const rc::Module& module = parsed.value();
    EXPECT_EQ(module.name, "OLVENAR-SCRNSAVE");
    EXPECT_EQ(module.description, "SCRNSAVE :Olvenar Dad 4");
    EXPECT_EQ(module.heap_size, 4000);
    EXPECT_EQ(module.stack_size, 8192);
    // Exports are compared in order, so rearranging the list in the definition file fails this
    // test.
    EXPECT_EQ(module.exports, (std::vector<std::string>{"SCREENSAVERPROC", "SCREENSAVERCONFIGUREDIALOG", "ABOUTDLGPROC",
                                                        "DLGCHANGEPASSWORD", "DLGGETPASSWORD", "DLGINVALIDPASSWORD",
                                                        "HELPMESSAGEFILTERHOOKFUNCTION"}));
}

TEST_F(RcFiles, ToolWritesPlainAsciiCppForTheRealResources)
{
    const fs::path out = dir_ / "out.cpp";
    // Goes through the built program rather than the library, so it also covers option handling,
    // reading both inputs and writing the output file.
    const ToolRun run = run_tool(res_dir / "olvenar.rc", "--def " + shell_quote(res_dir / "olvenar.def"), out, dir_ / "err.txt");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const auto cpp = rc::read_file(out);
    ASSERT_TRUE(cpp.has_value());
    EXPECT_NE(cpp->find("#include \"kernel/resources.h\""), std::string::npos);
    EXPECT_NE(cpp->find("const plat::ResourceTable plat::ProgramResources"), std::string::npos);
    // The doubled backslash makes this look for the four characters \304 in the generated source,
    // not for the byte 0xC4.
    EXPECT_NE(cpp->find("{1005, \"\\304ndere Kennwort...\"sv}"), std::string::npos);
    // Newline is the only control character allowed, so tabs and carriage returns fail too. Bytes
    // from 0x80 up fail whether char is signed or not: as negative values they are below 0x20,
    // otherwise they are above 0x7E.
    EXPECT_TRUE(std::ranges::all_of(*cpp, [](char c) { return c == '\n' || (c >= 0x20 && c < 0x7F); }));
}

TEST_F(RcFiles, ToolNamesThePlatformsOwnTablesAndTakesOnlyIdentifiers)
{
    const fs::path out = dir_ / "out.cpp";
    const fs::path script = res_dir / "olvenar.rc";
    // With --table the tool needs no definition file and uses the given name for the table it
    // writes.
    ASSERT_EQ(run_tool(script, "--table PlatformResources", out, dir_ / "err.txt").status, 0);
    const auto cpp = rc::read_file(out);
    ASSERT_TRUE(cpp.has_value());
    EXPECT_NE(cpp->find("const plat::ResourceTable plat::PlatformResources = {"), std::string::npos);
    EXPECT_EQ(cpp->find("ProgramResources"), std::string::npos);

    const std::string def = "--def " + shell_quote(res_dir / "olvenar.def");
    // Four wrong usages: a name with a semicolon, quoted so the shell does not split the command
    // there, a name starting with a digit, --def together with --table, and neither of them. They
    // give status 2, while a fault in a source file gives 1.
    for (const std::string& bad : {std::string("--table 'a;b'"), std::string("--table 9lives"), def + " --table T",
                                   std::string("")})
        EXPECT_EQ(run_tool(script, bad, out, dir_ / "err.txt").status, 2) << bad;
}

// ---- the script language ----

TEST_F(RcFiles, DefinesIncludesExpressionsAndStyles)
{
    // The block comment runs on to a second line inside a #define, and the next #define must still
    // be recognised. ITEM is (0x100 + 2) | 1 = 0x103, and BACK is 3 - 1 = 2.
    write("inc/ids.h",
          "#pragma once\n"
          "#define BASE 0x100 /* a block\n comment */\n"
          "#define ITEM (BASE + 2) | 1  // 0x103\n"
          "#define BACK -(-3) - 1\n");
    // Mixes spellings on purpose: braces and begin/end, keywords in lower and upper case, and a
    // window class given both as a bare word and as a quoted string.
    const auto parsed = compile(
        "#include \"inc/ids.h\"\n"
        "STRINGTABLE DISCARDABLE {\n"
        "  ITEM \"a\"\"b\\t\\101\\x41\\\\\\0z\"\n"
        "  BACK, \"\"\n"
        "}\n"
        "7 dialog 1, 2, 30, 40\n"
        "caption \"C\"\n"
        "begin\n"
        "  ltext \"t\", ITEM, 1, 2, 3, 4, WS_TABSTOP | NOT WS_GROUP\n"
        "  EDITTEXT 5, 1, 2, 3, 4, NOT WS_BORDER | ES_AUTOHSCROLL, WS_EX_TRANSPARENT\n"
        "  CONTROL \"\", -1, button, BS_AUTOCHECKBOX, 0, 0, 9, 9\n"
        "  CONTROL \"\", -1, \"Static\", SS_ICON, 0, 0, 9, 9\n"
        "  ICON 100, 6, 10, 20\n"
        "end\n");
    ASSERT_TRUE(parsed.ok()) << rc::format(parsed.error());
    const rc::Script& script = parsed.value();
    ASSERT_EQ(script.strings.size(), 2u);
    // BACK is written second in the script but comes first here, because the strings are ordered
    // by id: 2 before 0x103.
    EXPECT_EQ(script.strings[0].id, 2u);
    EXPECT_EQ(script.strings[0].text, "");
    EXPECT_EQ(script.strings[1].id, 0x103u);
    // The length 9 is given because the text contains a zero byte, at which a string built from a
    // plain literal would stop. The doubled quote counts as one character, and \101 and \x41 are
    // both "A".
    EXPECT_EQ(script.strings[1].text, std::string("a\"b\tAA\\\0z", 9));

    ASSERT_EQ(script.dialogs.size(), 1u);
    const rc::Dialog& dialog = script.dialogs[0];
    EXPECT_EQ(dialog.style, 0x80C80000u);  // default WS_POPUP | WS_BORDER | WS_SYSMENU, WS_CAPTION for the caption
    // Without a FONT statement the size stays 0, and the style above lacks the DS_SETFONT bit
    // 0x40.
    EXPECT_EQ(dialog.font_points, 0);
    ASSERT_EQ(dialog.controls.size(), 5u);
    EXPECT_EQ(dialog.controls[0].id, 0x103);
    // LTEXT starts with WS_GROUP, giving 0x50020000. NOT WS_GROUP takes that bit out again and
    // WS_TABSTOP adds 0x10000.
    EXPECT_EQ(dialog.controls[0].style, 0x50010000u);
    // NOT also removes a default bit here: EDITTEXT starts as 0x50810000, loses WS_BORDER 0x800000
    // and gains ES_AUTOHSCROLL 0x80.
    EXPECT_EQ(dialog.controls[1].style, 0x50010080u);
    EXPECT_EQ(dialog.controls[1].ex_style, 0x20u);
    EXPECT_EQ(dialog.controls[2].class_name, "BUTTON");
    // CONTROL adds only WS_CHILD | WS_VISIBLE to the style given, so unlike the button statements
    // it brings no WS_TABSTOP.
    EXPECT_EQ(dialog.controls[2].style, 0x50000003u);
    EXPECT_EQ(dialog.controls[3].class_name, "STATIC");
    // An icon named by number is kept as text, "#" followed by the number. The 6 after it in the
    // script is the control's id, and the size may be left out.
    EXPECT_EQ(dialog.controls[4].text, "#100");
    EXPECT_EQ(dialog.controls[4].style, 0x50000003u);
    EXPECT_EQ((std::vector{dialog.controls[4].x, dialog.controls[4].y}), (std::vector{10, 20}));
}

// One faulty script with the place and message expected for it. The message need only be part of
// the reported text.
struct ScriptFault {
    const char* script;
    const char* file;  // "test.rc" or the included header
    int line;
    const char* message;
};

TEST_F(RcFiles, ScriptFaultsNameTheFirstBadLine)
{
    // BAD is used nowhere, so its fault must come from reading the definition itself, and it must
    // be reported against the header rather than the script that includes it.
    write("bad.h", "#define GOOD 1\n#define BAD GOOD + MISSING\n");
    write("icons/broken.ico", "BM not an icon");
    const ScriptFault faults[] = {
        {"STRINGTABLE\nBEGIN\n  1, \"abc\n  2, \"x\"\nEND\n", "test.rc", 3, "unterminated string"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", 1, 0, 0, 5, 5\n  BUTTONX \"b\", 2, 0, 0, 5, 5\nEND\n", "test.rc", 4,
         "unknown control statement 'BUTTONX'"},
        {"STRINGTABLE\nBEGIN\n  IDS_NOPE, \"x\"\n  1, \"unterminated\nEND\n", "test.rc", 3, "undefined symbol 'IDS_NOPE'"},
        {"#include \"bad.h\"\n", "bad.h", 2, "undefined symbol 'MISSING'"},
        {"\n#include \"none.h\"\n", "test.rc", 2, "cannot open include file"},
        {"#pragma code_page(850)\n", "test.rc", 1, "code page 850 is not supported"},
        {"#if 1\n", "test.rc", 1, "unknown directive '#if'"},
        {"STRINGTABLE\nBEGIN\n  1, \"a\\qb\"\nEND\n", "test.rc", 3, "unknown escape sequence '\\q'"},
        {"STRINGTABLE\nBEGIN\n  1, \"a\"\n  1, \"b\"\nEND\n", "test.rc", 4, "string 1 is defined twice"},
        {"STRINGTABLE\nBEGIN\n  1, \"a\"\n", "test.rc", 4, "STRINGTABLE without END"},
        {"1 DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", 1, 0, 0, 5\nEND\n", "test.rc", 4, "expected ','"},
        {"1 DIALOG 0, 0, 10, 10\nMENU 3\nBEGIN\nEND\n", "test.rc", 2, "unknown dialog statement 'MENU'"},
        {"/* open\n\n", "test.rc", 1, "unterminated comment"},
        {"5 MENU\n", "test.rc", 1, "resource type MENU is not supported"},
        {"5 WIDGET\n", "test.rc", 1, "unknown resource type 'WIDGET'"},
        {"1 ICON \"icons/broken.ico\"\n", "test.rc", 1, "not an icon file"},
        {"1 ICON \"missing.ico\"\n", "test.rc", 1, "cannot open icon file"},
        {"70000 DIALOG 0, 0, 1, 1\nBEGIN\nEND\n", "test.rc", 1, "resource id 70000 is out of range"},
        {"\n11111111111111111111111111 DIALOG 0, 0, 1, 1\n", "test.rc", 2, "is too large"},
    };
    for (const ScriptFault& fault : faults) {
        SCOPED_TRACE(fault.script);
        const auto parsed = compile(fault.script);
        ASSERT_FALSE(parsed.ok());
        const rc::Diagnostic& d = parsed.error();
        // Only the last path component is compared, because the scratch folder's path differs
        // between runs.
        EXPECT_EQ(fs::path(d.file).filename(), fault.file);
        EXPECT_EQ(d.line, fault.line);
        EXPECT_NE(d.message.find(fault.message), std::string::npos) << d.message;
    }
}

TEST_F(RcFiles, ToolReportsAFaultAsFileLineMessageWithStatus1)
{
    const fs::path script = write("test.rc", "// fine\nSTRINGTABLE\nBEGIN\n  1, \"open\nEND\n");
    const fs::path out = dir_ / "out.cpp";
    const ToolRun run = run_tool(script, "--def " + shell_quote(res_dir / "olvenar.def"), out, dir_ / "err.txt");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, script.string() + ":4: unterminated string\n");
    // A failed run must leave no output file behind that a build could take for a finished one.
    EXPECT_FALSE(fs::exists(out));
}

// ---- the module-definition language ----

TEST_F(RcFiles, DefinitionWithOrdinalsCommentsAndCrLf)
{
    // The export list starts on the keyword's own line, continues over the blank line and ends
    // only at the next statement, stacksize. Keywords are in lower case, and strings use either
    // kind of quote.
    const auto parsed = rc::parse_def(write("m.def",
                                            "; comment\r\n"
                                            "module  Saver WINDOWAPI ; trailing\r\n"
                                            "description \"it's \"\"quoted\"\"\"\r\n"
                                            "exetype windows\r\n"
                                            "stub 'WINSTUB.EXE'\r\n"
                                            "heapsize 0x400\r\n"
                                            "exports First @1\r\n"
                                            "\r\n"
                                            "  Second=Impl @ 2 RESIDENTNAME\r\n"
                                            "  Third NODATA\r\n"
                                            "stacksize 5120\r\n"));
    ASSERT_TRUE(parsed.ok()) << rc::format(parsed.error());
    const rc::Module& module = parsed.value();
    EXPECT_EQ(module.name, "Saver");
    EXPECT_EQ(module.description, "it's \"quoted\"");
    EXPECT_EQ(module.heap_size, 0x400);
    EXPECT_EQ(module.stack_size, 5120);
    // Second=Impl is listed under the name before the equals sign. Ordinals and attributes such as
    // RESIDENTNAME are accepted but do not become part of the name.
    EXPECT_EQ(module.exports, (std::vector<std::string>{"First", "Second", "Third"}));
}

TEST_F(RcFiles, DefinitionFaultsNameTheLine)
{
    const struct {
        const char* text;
        int line;
        const char* message;
    } faults[] = {
        {"NAME A\n\nSEGMENTS x\n", 3, "unknown statement 'SEGMENTS'"},
        {"NAME A\nHEAPSIZE lots\n", 2, "expected HEAPSIZE number"},
        {"NAME A\nSTACKSIZE 70000\n", 2, "out of range"},
        {"NAME A\nDESCRIPTION 'open\n", 2, "unterminated string"},
        {"NAME A\nDATA MOVEABLE SOMETIMES\n", 2, "unknown DATA attribute 'SOMETIMES'"},
        {"NAME A\nEXETYPE OS2\n", 2, "only EXETYPE WINDOWS"},
        {"NAME A\nEXPORTS\n  F @1\n  G @1\n", 4, "ordinal 1 is used twice"},
        {"NAME A\nEXPORTS\n  F\n  F\n", 4, "'F' is exported twice"},
        {"NAME A\nNAME B\n", 2, "named twice"},
        {"HEAPSIZE 1\n", 0, "no NAME statement"},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.text);
        const auto parsed = rc::parse_def(write("m.def", fault.text));
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error().line, fault.line);
        EXPECT_NE(parsed.error().message.find(fault.message), std::string::npos) << parsed.error().message;
    }
}

// ---- icons ----

// Offsets in the real icon: directory (6 + 16), bitmap header (40), 16 palette entries.
constexpr std::size_t image_size_at = 6 + 8;
// The image follows the directory directly, at 6 + 16 = 22.
constexpr std::size_t header_at = 22;
constexpr std::size_t colours_used_at = header_at + 32;
// After the 40-byte header come 16 palette entries of 4 bytes, then 32 rows of 32 pixels at 4
// bits, 16 bytes each. That puts the mask at 22 + 40 + 64 + 512 = 638.
constexpr std::size_t and_mask_at = header_at + 40 + 64 + 16 * 32;

TEST(IconReader, AndMaskMakesPixelsTransparentCountingRowsFromTheBottom)
{
    auto bytes = real_icon_bytes();
    // The mask is 32 rows of 4 bytes, so the file must be 638 + 128 = 766 bytes. If the icon is
    // ever redrawn in another format, this stops the test before the fixed offsets patch the wrong
    // bytes.
    ASSERT_EQ(bytes.size(), and_mask_at + 4 * 32);
    // The highest bit of a mask byte is the leftmost of its eight pixels, so this marks only the
    // top left pixel.
    bytes[and_mask_at + 31 * 4] |= 0x80;  // the last row stored is the top row
    const auto image = rc::read_icon(bytes);
    ASSERT_TRUE(image.ok()) << image.error();
    // A masked pixel loses its colour along with its alpha, so the whole value is 0 and not just
    // the top byte.
    EXPECT_EQ(image.value().pixels[0], 0u);
    EXPECT_EQ(image.value().pixels[1], 0xFF000000u);
    // The bottom left pixel would be the one cleared if the mask rows were counted from the top.
    EXPECT_EQ(image.value().pixels[31 * 32], 0xFF000000u);
}

TEST(IconReader, RejectsBrokenFiles)
{
    const auto good = real_icon_bytes();
    auto cut_file = good;
    // The directory still claims 744 bytes from offset 22, which would end at 766, beyond the 300
    // bytes kept.
    cut_file.resize(300);
    auto short_image = good;
    // The size is stored low byte first. 744 is 0x2E8, so clearing the low byte leaves 0x200 =
    // 512, too little for the header, palette, pixels and mask.
    short_image[image_size_at] = 0;  // 744 bytes claimed as 512
    auto small_palette = good;
    // With only four colours declared, a pixel index of 4 or more has no palette entry.
    small_palette[colours_used_at] = 4;  // four colours for 4-bit pixels
    const std::vector<std::uint8_t> bitmap = {'B', 'M', 0, 0, 0, 0, 0, 0};
    // Each input is broken in one way only, so that the message shows which check caught it. The
    // last case is a valid directory header whose image count is 0.
    const struct {
        std::vector<std::uint8_t> bytes;
        const char* message;
    } cases[] = {
        {cut_file, "outside the file"},
        {short_image, "truncated"},
        {small_palette, "beyond the palette"},
        {bitmap, "not an icon file"},
        {{0, 0, 1, 0, 0, 0}, "holds no image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto image = rc::read_icon(c.bytes);
        ASSERT_FALSE(image.ok());
        EXPECT_NE(image.error().find(c.message), std::string::npos) << image.error();
    }
}

// ---- the C++ output ----

TEST(CppEmitter, EscapesEveryByteOutsidePrintableAsciiInThreeOctalDigits)
{
    EXPECT_EQ(rc::cpp_literal("plain text ~"), "\"plain text ~\"");
    // A digit after an escape must stay a digit of its own.
    EXPECT_EQ(rc::cpp_literal("\374" "1\n\"\\"), "\"\\3741\\012\\\"\\\\\"");
    // The length is explicit because the text begins with a zero byte. Three octal digits keep the
    // "7" after it separate: \0007 is a zero byte and then "7".
    EXPECT_EQ(rc::cpp_literal(std::string("\0" "7\177", 3)), "\"\\0007\\177\"");
}

TEST(CppEmitter, EmptyTablesBecomeEmptySpans)
{
    const std::string cpp = rc::emit_cpp(rc::Script{}, rc::Module{"M", "", 0, 0, {}});
    // C++ has no arrays of length zero, so an empty list must not be written as an array
    // definition and becomes {} in the table instead.
    EXPECT_EQ(cpp.find("[] = {"), std::string::npos);
    EXPECT_NE(cpp.find("    {},\n    {},\n    {},\n    {\"M\"sv, \"\"sv, 0, 0, {}},\n};"), std::string::npos) << cpp;
}

}  // namespace
