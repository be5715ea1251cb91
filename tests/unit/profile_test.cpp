// The profile store: reading real old profile files, writes that keep every other byte,
// damaged input, and the folder's rules for names, rights and concurrent writers.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "kernel/ansi_case.h"
#include "kernel/product.h"
#include "kernel/profile_store.h"
#include "kernel/xdg_folders.h"
#include "temp_folder.h"

using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps CR, LF and NUL as they are. A file that cannot be opened gives an empty
// string, so a test that must tell missing from empty asks fs::exists or the store.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rewrites the file in place: an existing one keeps its inode and its rights, unlike a write by
// the store, which may put a new file in its place.
void spit(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A wrong folder or name shows up as empty text, not as an error; the look-ups and anchors that
// follow then fail.
std::string fixture(std::string_view name) { return slurp(fs::path(OLVENAR_FIXTURES) / "ini" / name); }

// ---- reading the fixtures ----

struct Lookup {
    const char* file;
    std::string section;
    std::string key;
    // Nothing means the key is not there, while an empty string means it is there with no text
    // after the equals sign. The two must not be mixed up.
    std::optional<std::string> value;
};

// Sections and keys are mostly asked for in another case than the file's, accented letters
// included. Some literals are split after a hex escape because the escape takes all hex digits
// that follow: unsplit, the A of AN would be read as part of \xC9.
TEST(ProfileFixtures, KnownKeysAreFound) {
    const Lookup cases[] = {
        {"dosbox31-control.ini", "current", "color schemes", ""},
        {"dosbox31-control.ini", "COLOR SCHEMES", "stephan's EXPERIMENT #3",
         "400000,804000,E8FFFF,0,40B4E0,0,9DD8F0,229DCC,0,70C8E8,1C7CA2,0,229DCC,40B4E0,124F65,0,187CA0,70C8E8,0,"
         "104C60,CAEAF7"},
        // Behind the CR CR: its own line, not part of the value above.
        {"dosbox31-control.ini", "color schemes", "win95",
         "808000,FFFFFF,FFFFFF,0,C0C0C0,0,800000,808080,FFFFFF,C0C0C0,C0C0C0,0,C0C0C0,C0C0C0,808080,0,808080,800000,"
         "FFFFFF,C0C0C0,FFFFFF"},
        {"dosbox31-control.ini", "color schemes", "os/2 warp",
         "808000,E8FFFF,FFFFFF,0,C0C0C0,0,800040,C0C0C0,FFFFFF,C0C0C0,C0C0C0,0,C0C0C0,C0C0C0,808080,0,808080,808080,"
         "FFFFFF,808080,FFFFFF"},
        {"dosbox31-control.ini", "drivers.desc", "mciwave.drv", "[MCI] Sound"},
        {"dosbox31-control.ini", "drivers.desc", "c:\\windows\\system\\mciqtw.drv", "[MCI] QuickTime for Windows"},
        {"dosbox31-control.ini", "mmcpl", "H", "378"},
        {"dosbox31-control.ini", "MMCPL", "MIDI", std::nullopt},
        {"dosbox31-control.ini", "userinstallable.drivers", "joystick", "ibmjoy.drv"},
        {"dosbox31-control.ini", "related.desc", "Wave", ""},
        {"dosbox31-control.ini", "current", "Win95", std::nullopt},
        {"fr31-control.ini", "color schemes", "OC\xC9"
                                              "AN",
         "808000,408000,FFFFFF,0,FFFFFF,0,804000,C0C0C0,FFFFFF,C0C0C0,C0C0C0,0,C0C0C0,C0C0C0,808080,0,0,808000,0,0,"
         "FFFFFF"},
        {"fr31-control.ini", "patterns", "BO\xCETES", "127 65 65 65 65 65 127 0"},
        {"fr31-control.ini", "Patterns", "MOULIN \xC0 VENT", "20 12 200 121 158 19 48 40"},
        {"fr31-control.ini", "Patterns", "(aucun)", "(Aucun)"},
        {"fr31-control.ini", "current", "color schemes", "Standard Microsoft"},
        {"fr31-progman.ini", "Settings", "Order", "1 2 4 3"},
        {"fr31-progman.ini", "settings", "DISPLAY.DRV", "vga.drv"},
        {"fr31-progman.ini", "groups", "group4", "C:\\WINDOWS\\APPLICAT.GRP"},
        {"win30-control.ini", "color schemes", "wing tips",
         "408080,C0C0C0,FFFFFF,0,FFFFFF,0,808080,FFFFFF,FFFFFF,4080,FFFFFF,0,818181"},
        {"win30-control.ini", "color schemes", "Wingtips", std::nullopt},
        {"win30-control.ini", "Patterns", "Thatches", "248 116 34 71 143 23 34 113"},
        {"win30-system.ini", "boot", "shell", "progman.exe"},
        {"win30-system.ini", "BOOT", "display.drv", "cga.drv"},
        {"win30-system.ini", "boot.description", "display.drv", "CGA"},
        {"win30-system.ini", "386enh", "DEVICE", "*vpicd"},
        {"win30-system.ini", "386Enh", "network", "*vnetbios, *dosnet"},
        {"win30-system.ini", "boot", "network.drv", ""},
        {"win30-system.ini", "keyboard", "type", "4"},
        {"win30-system.ini", "NonWindowsApp", "type", std::nullopt},
        {"win30-progman.ini", "Settings", "Window", "64 20 576 160 1"},
        {"win30-progman.ini", "Groups", "Group3", "C:\\WINDOWS\\MAIN.GRP"},
    };
    for (const Lookup& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " [" + c.section + "] " + c.key);
        // Works on bytes in memory, so these cases test the parsing without the store or the disk.
        const plat::ProfileFile profile(fixture(c.file));
        EXPECT_EQ(profile.get(c.section, c.key), c.value);
    }
}

// ---- writes into the fixtures ----

enum class Expect { replace_line, add_after_line, append };

// One write and the single change it may make. Replacing swaps the text of the anchor's line,
// adding puts text behind that line's end, and appending ignores the anchor and puts text at the
// end of the file.
struct Edit {
    const char* file;
    std::string section;
    std::string key;
    std::string value;
    Expect expect;
    std::string anchor;  // the start of the line changed, or of the line the new one follows
    std::string text;    // the changed line's text, or the added bytes with their line ends
};

// Where the line's text stops: at the first CR or LF, or at the end of the bytes. When none is
// found, npos is the largest size_t, so min picks the size.
std::size_t line_text_end(const std::string& bytes, std::size_t from) {
    return std::min(bytes.find_first_of("\r\n", from), bytes.size());
}

// Where the next line starts. CR LF counts as one end of two bytes, a lone CR or LF as one byte.
// In "a\r\r\nb" the first line ends at 2, and the empty line after it takes the CR LF and ends at
// 4. A last line without an end stops at the size.
std::size_t line_end(const std::string& bytes, std::size_t from) {
    std::size_t end = line_text_end(bytes, from);
    if (end < bytes.size()) end += bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1;
    return end;
}

// The original bytes with only the one expected change made.
std::string expected_after(std::string bytes, const Edit& edit) {
    // Has to come before the search, because an append carries an empty anchor, which would be
    // found at position 0.
    if (edit.expect == Expect::append) return bytes + edit.text;
    const std::size_t at = bytes.find(edit.anchor);
    EXPECT_NE(at, std::string::npos) << edit.anchor;
    // The anchor is looked for anywhere, not just at line starts, so a second match would mean the
    // expectation might alter the wrong line. EXPECT is used because ASSERT cannot stand in a
    // function that returns a value.
    EXPECT_EQ(bytes.find(edit.anchor, at + 1), std::string::npos) << "anchor not unique: " << edit.anchor;
    if (edit.expect == Expect::replace_line) {
        // Only the text goes, so the line keeps its own end. An anchor may reach into that end, as
        // "color schemes=\r" does, and the CR still stays.
        bytes.replace(at, line_text_end(bytes, at) - at, edit.text);
    } else {
        bytes.insert(line_end(bytes, at), edit.text);
    }
    return bytes;
}

// A changed line keeps the key as the file spells it: writing w gives W=1. A new key goes behind
// the last entry of its section, before any blank lines, and a new section to the end of the file,
// with a blank line ahead of it unless one is already there. Added lines take the line end used
// around them, CR LF in one file and LF in the others.
TEST(ProfileFixtures, WriteChangesOnlyItsLine) {
    const Edit cases[] = {
        {"dosbox31-control.ini", "mmcpl", "w", "1", Expect::replace_line, "W=534", "W=1"},
        {"dosbox31-control.ini", "current", "COLOR SCHEMES", "Ocean", Expect::replace_line, "color schemes=\r",
         "color schemes=Ocean"},
        // Ends in a bare CR, which it keeps; the empty CR line after it stays too.
        {"dosbox31-control.ini", "color schemes", "STEPHAN'S EXPERIMENT #3", "x", Expect::replace_line,
         "Stephan's experiment #3=", "Stephan's experiment #3=x"},
        {"dosbox31-control.ini", "color schemes", "win95", "0", Expect::replace_line, "Win95=808000", "Win95=0"},
        // Before the LF line, the CR LF line and the next section.
        {"dosbox31-control.ini", "color schemes", "Mine", "1", Expect::add_after_line, "Windows 3.11=",
         "Mine=1\r\n"},
        {"dosbox31-control.ini", "MMCPL", "Extra", "2", Expect::add_after_line, "H=378", "Extra=2\r\n"},
        // The file already ends in a blank line.
        {"dosbox31-control.ini", "Olvenar", "Password", "abc", Expect::append, "", "[Olvenar]\r\nPassword=abc\r\n"},
        {"fr31-control.ini", "color schemes", "OC\xC9"
                                              "AN",
         "1", Expect::replace_line, "Oc\xE9"
                                    "an=",
         "Oc\xE9"
         "an=1"},
        {"fr31-control.ini", "patterns", "Mine", "1 2", Expect::add_after_line, "Vagues=", "Mine=1 2\n"},
        {"fr31-control.ini", "mmcpl", "x", "5", Expect::replace_line, "X=194", "X=5"},
        {"fr31-control.ini", "MMCPL", "New", "1", Expect::add_after_line, "H=240", "New=1\n"},
        {"fr31-control.ini", "Olvenar", "Password", "abc", Expect::append, "", "\n[Olvenar]\nPassword=abc\n"},
        {"fr31-progman.ini", "settings", "order", "9", Expect::replace_line, "Order=", "Order=9"},
        {"fr31-progman.ini", "Settings", "New", "1", Expect::add_after_line, "AutoArrange=1", "New=1\n"},
        {"fr31-progman.ini", "Olvenar", "Password", "abc", Expect::append, "", "\n[Olvenar]\nPassword=abc\n"},
        {"win30-control.ini", "color schemes", "WING TIPS", "0", Expect::replace_line, "Wing tips=", "Wing tips=0"},
        {"win30-control.ini", "current", "Scheme", "x", Expect::add_after_line, "color schemes=Windows Default",
         "Scheme=x\n"},
        {"win30-control.ini", "Olvenar", "Password", "abc", Expect::append, "", "\n[Olvenar]\nPassword=abc\n"},
        {"win30-system.ini", "386enh", "DEVICE", "*none", Expect::replace_line, "device=*vpicd", "device=*none"},
        // Header with trailing blanks; the next section follows without a blank line.
        {"win30-system.ini", "boot", "New", "1", Expect::add_after_line, "system.drv=system.drv", "New=1\n"},
        {"win30-system.ini", "boot.description", "New", "1", Expect::add_after_line,
         "system.drv=MS-DOS or PC-DOS System", "New=1\n"},
        // An empty section: right after its header, before the blank line.
        {"win30-system.ini", "standard", "New", "1", Expect::add_after_line, "[standard]", "New=1\n"},
        {"win30-system.ini", "NonWindowsApp", "New", "1", Expect::add_after_line, "[NonWindowsApp]", "New=1\n"},
        {"win30-system.ini", "Olvenar", "Password", "abc", Expect::append, "", "\n[Olvenar]\nPassword=abc\n"},
        {"win30-progman.ini", "Settings", "MinOnRun", "1", Expect::replace_line, "MinOnRun=0", "MinOnRun=1"},
        {"win30-progman.ini", "Groups", "Group4", "C:\\X.GRP", Expect::add_after_line, "Group3=",
         "Group4=C:\\X.GRP\n"},
        {"win30-progman.ini", "Olvenar", "Password", "abc", Expect::append, "", "[Olvenar]\nPassword=abc\n"},
    };
    for (const Edit& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " [" + c.section + "] " + c.key);
        const std::string original = fixture(c.file);
        plat::ProfileFile profile(original);
        profile.set(c.section, c.key, c.value);
        // Compares the whole file, so a stray change far from the edited line fails too; the
        // look-up afterwards shows that the new line is also readable.
        EXPECT_EQ(profile.bytes(), expected_after(original, c));
        EXPECT_EQ(profile.get(c.section, c.key), c.value);
    }
}

// Describes either one line, when key is set and to plays no part, or a whole section from its
// header on.
struct Removal {
    const char* file;
    std::string section;
    std::optional<std::string> key;  // none: the whole section
    std::string from;                // the first line removed
    std::optional<std::string> to;   // a section: where the kept bytes resume (none: the end)
};

TEST(ProfileFixtures, RemovalTakesOnlyItsLines) {
    const Removal cases[] = {
        {"dosbox31-control.ini", "color schemes", "win95", "Win95=808000", std::nullopt},
        {"dosbox31-control.ini", "mmcpl", std::nullopt, "[MMCPL]", "[Userinstallable.drivers]"},
        {"win30-system.ini", "BOOT", std::nullopt, "[boot]", "[keyboard]"},
        {"win30-system.ini", "nonwindowsapp", std::nullopt, "[NonWindowsApp]", std::nullopt},
        {"win30-progman.ini", "Groups", "group2", "Group2=", std::nullopt},
    };
    for (const Removal& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " [" + c.section + "] " + c.key.value_or(""));
        std::string expected = fixture(c.file);
        const std::size_t from = expected.find(c.from);
        ASSERT_NE(from, std::string::npos);
        // For a key the cut reaches past the line's own end. For a section it runs up to the next
        // header, so blank lines between the two go with the removed section. Without a next
        // header everything to the end of the file goes.
        const std::size_t to = c.key ? line_end(expected, from) : c.to ? expected.find(*c.to) : expected.size();
        expected.erase(from, to - from);

        plat::ProfileFile profile(fixture(c.file));
        if (c.key) {
            // A value of nothing is how set() is told to remove the key.
            profile.set(c.section, *c.key, std::nullopt);
        } else {
            profile.remove_section(c.section);
        }
        EXPECT_EQ(profile.bytes(), expected);
    }
}

// Tries a missing key in an existing section, a key in a missing section, and a missing section.
// None may tidy up the file's mixed line ends on the way.
TEST(ProfileFixtures, RemovingWhatIsNotThereChangesNothing) {
    const std::string original = fixture("dosbox31-control.ini");
    plat::ProfileFile profile(original);
    profile.set("current", "nothing", std::nullopt);
    profile.set("nothing", "current", std::nullopt);
    profile.remove_section("nothing");
    EXPECT_EQ(profile.bytes(), original);
}

// ---- lines as the profile sees them ----

struct Read {
    std::string bytes;
    std::string section;
    std::string key;
    std::optional<std::string> value;
};

// A line splits at its first equals sign, so "k==v" has the value "=v", and blanks around key,
// value and section name do not count, in the file or in the names asked for. Lines without an
// equals sign, with an empty key or starting with a semicolon give nothing even when asked for by
// that very text. Entries ahead of the first header belong to no section, and a lone CR ends a
// line.
TEST(ProfileFile, ReadsLinesAsTheProfileDoes) {
    const Read cases[] = {
        {"[s]\nk=v", "s", "k", "v"},
        {"[s]\n k \t= v w \t\n", "s", "k", "v w"},
        {"[s]\nk==v\n", "s", "k", "=v"},
        {"[s]\nk=\n", "s", "k", ""},
        {"[s]\nk\n", "s", "k", std::nullopt},
        {"[s]\n=v\n", "s", "", std::nullopt},
        {"[s]\n;k=v\n", "s", ";k", std::nullopt},
        {"k=v\n[s]\n", "s", "k", std::nullopt},
        {"[s]\r\n[t]\r\nk=v", "s", "k", std::nullopt},
        {"  [ S p ]  junk\nk=v\n", "s P", "k", "v"},
        {"[s]\nk=v\n", " s\t", "\tk ", "v"},
        // The first section of a name and the first key in it count.
        {"[s]\nk=1\nk=2\n[S]\nk=3\nj=4\n", "S", "K", "1"},
        {"[s]\nk=1\nk=2\n[S]\nk=3\nj=4\n", "s", "j", std::nullopt},
        {"[s]\rk=v\r\rj=w", "s", "j", "w"},
        {"[s]\rk=v\r\rj=w", "s", "k", "v"},
        {"[\xE0\xFF]\n\xE6=1\n", "\xC0\xFF", "\xC6", "1"},
        // The letters of 8A-9F have no case here, as in the platform's own comparisons.
        {"[\x9A]\nk=1\n", "\x8A", "k", std::nullopt},
        {"[\xF7]\nk=1\n", "\xD7", "k", std::nullopt},
    };
    for (const Read& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(plat::ProfileFile(c.bytes).get(c.section, c.key), c.value);
    }
}

struct Write {
    std::string bytes;
    std::string section;
    std::string key;
    // Nothing asks for the key to be removed.
    std::optional<std::string> value;
    // The complete bytes after the write, line ends included.
    std::string expected;
};

// Changing a line leaves its end as it was, even if it has none: "[s]\r\nk=v" becomes
// "[s]\r\nk=w". Adding behind such a last line must first give it an end, or the two would run
// together: the same text with j=x added ends in "k=v\r\nj=x\r\n". A file with no line end to copy
// gets LF.
TEST(ProfileFile, WritesKeepTheFilesLineEnds) {
    // A new key follows the last line of its section that is not blank, which may be the header
    // itself. A new section is set off by a blank line, and a last line of only spaces and tabs
    // already counts as one. With the section's name present twice, the first one receives the
    // key.
    const Write cases[] = {
        {"", "s", "k", "v", "[s]\nk=v\n"},
        {"[s]", "s", "k", "v", "[s]\nk=v\n"},
        {"[s]\r\nk=v", "s", "k", "w", "[s]\r\nk=w"},
        {"[s]\r\nk=v", "s", "j", "x", "[s]\r\nk=v\r\nj=x\r\n"},
        {"[s]\r\nk=v", "t", "a", "b", "[s]\r\nk=v\r\n\r\n[t]\r\na=b\r\n"},
        {"[s]\rk=v\r", "s", "j", "1", "[s]\rk=v\rj=1\r"},
        // After a last line without an end, the neighbouring line's end, not the file's first.
        {"\r[s]\nk=v\nj=w", "s", "x", "1", "\r[s]\nk=v\nj=w\nx=1\n"},
        {"; damaged\r\r[s]\nk=v", "t", "a", "b", "; damaged\r\r[s]\nk=v\n\n[t]\na=b\n"},
        {"[s]\n\r\nk=v", "s", "j", "2", "[s]\n\r\nk=v\r\nj=2\r\n"},
        {"[s]\r\n\r\n\n[t]\n", "s", "k", "v", "[s]\r\nk=v\r\n\r\n\n[t]\n"},
        {"; just a note", "s", "k", "v", "; just a note\n\n[s]\nk=v\n"},
        {"[s]\nk=v\n  \t\n", "t", "a", "b", "[s]\nk=v\n  \t\n[t]\na=b\n"},
        {"[ s ]\n", "S", "k", "v", "[ s ]\nk=v\n"},
        {"[s]\n  Key\t= old \n", "s", "KEY", "new", "[s]\nKey=new\n"},
        {"[s]\nk=1\nK=2\n", "S", "k", "3", "[s]\nk=3\nK=2\n"},
        {"a=1\n[s]\nb=2\n", "s", "a", "3", "a=1\n[s]\nb=2\na=3\n"},
        {"[s]\n;k=1\n=2\nk\n", "s", "k", "3", "[s]\n;k=1\n=2\nk\nk=3\n"},
        {"[s]\nk=1\n[S]\nj=4\n", "s", "j", "5", "[s]\nk=1\nj=5\n[S]\nj=4\n"},
        {"[s]\nk=1\nk=2\n", "s", "K", std::nullopt, "[s]\nk=2\n"},
        {"[s]\nk=1\nj=2", "s", "j", std::nullopt, "[s]\nk=1\n"},
    };
    for (const Write& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes) + " [" + c.section + "] " + c.key);
        plat::ProfileFile profile(c.bytes);
        // A rewritten line loses its indent and the blanks around the equals sign: "  Key\t= old "
        // becomes "Key=new". Of two equal keys only the first is touched, so removing k from "k=1,
        // k=2" leaves the second line, which look-ups then find.
        profile.set(c.section, c.key, c.value);
        EXPECT_EQ(profile.bytes(), c.expected);
    }
}

TEST(ProfileFile, BinaryGarbageIsKept) {
    // The pieces holding NUL bytes need the s suffix; as plain literals they would be cut at the
    // first NUL when turned into a string. Valid entries lie between the junk lines, and the last
    // line has no end.
    const std::string garbage = "\0\x01\xff junk=\0\n"s + "[s]\n" + "\0\0\x7f\xfe\n"s + ";k=note\n" + "k = v \r\n" +
                                "\xff\xfe\0=\x01"s;
    plat::ProfileFile profile(garbage);
    EXPECT_EQ(profile.get("s", "k"), "v");
    // That text stands ahead of the [s] header and has other bytes before it, so it is neither in
    // the section nor a key of that name.
    EXPECT_EQ(profile.get("s", "junk"), std::nullopt);

    profile.set("s", "k", "w");
    std::string expected = garbage;
    // The six bytes "k = v " shrink to "k=w"; the CR LF behind them stays.
    expected.replace(expected.find("k = v "), 6, "k=w");
    EXPECT_EQ(profile.bytes(), expected);

    // The last line has no end: it gets its neighbour's, and so do the lines after it.
    profile.set("s", "new", "1");
    expected += "\r\nnew=1\r\n";
    EXPECT_EQ(profile.bytes(), expected);

    profile.set("t", "a", "b");
    // The last line is now new=1 and not blank, so a blank line comes before the new header, in
    // the CR LF taken over above.
    expected += "\r\n[t]\r\na=b\r\n";
    EXPECT_EQ(profile.bytes(), expected);
}

// Lines of 1,048,576 bytes go beyond any small line buffer. Neither the unreadable lines nor the
// long value may be cut or split, also when only a neighbouring line is written.
TEST(ProfileFile, MegabyteLinesAreKept) {
    const std::string junk(1 << 20, 'x');
    const std::string value(1 << 20, 'y');
    const std::string original = "[s]\n" + junk + "\nk=" + value + "\r\nj=1\n" + junk;
    plat::ProfileFile profile(original);
    EXPECT_EQ(profile.get("s", "k"), value);
    EXPECT_EQ(profile.get("s", "j"), "1");

    // The entry behind the long value is changed first and the long value shortened afterwards, so
    // positions found for one write must not be reused for the next. The last junk line has no end
    // and must not gain one.
    profile.set("s", "j", "2");
    EXPECT_EQ(profile.bytes(), "[s]\n" + junk + "\nk=" + value + "\r\nj=2\n" + junk);
    profile.set("s", "k", "short");
    EXPECT_EQ(profile.bytes(), "[s]\n" + junk + "\nk=short\r\nj=2\n" + junk);
}

TEST(ProfileFile, EntriesThatWouldNotStayOneLineAreIgnored) {
    const std::string original = "[s]\nk=v\n";
    // Each of these would read back as something else. A line break in any part would start a
    // second line, a bracket would end the header early, "a=b" with the value v would be key a
    // with "b=v", and a key starting with [ or ; would turn into a header or a note. Empty names
    // could not be found again.
    const Write refused[] = {
        {original, "a\nb", "k", "v", original}, {original, "a\rb", "k", "v", original},
        {original, "a]b", "k", "v", original},  {original, "", "k", "v", original},
        {original, "s", "a=b", "v", original},  {original, "s", "[k", "v", original},
        {original, "s", ";k", "v", original},   {original, "s", "", "v", original},
        {original, "s", "k\n", "v", original},  {original, "s", "k", "x\ny", original},
        {original, "s", "k", "x\r", original},
    };
    for (const Write& c : refused) {
        SCOPED_TRACE(testing::PrintToString(c.section) + testing::PrintToString(c.key) +
                     testing::PrintToString(c.value));
        plat::ProfileFile profile(c.bytes);
        profile.set(c.section, c.key, c.value);
        EXPECT_EQ(profile.bytes(), c.expected);
    }
}

// ---- values and names ----

TEST(ProfileValue, IntegersReadAsSixteenBits) {
    // Leading blanks are skipped, one minus sign is taken, and digits count up to the first other
    // character; a plus sign or a second minus gives 0. The number wraps at 65536 and is read as
    // signed: 40000 - 65536 = -25536, and 70000 - 65536 = 4464.
    const std::pair<std::string, std::int16_t> cases[] = {
        {"0", 0},           {"12abc", 12},         {"abc", 0},        {"", 0},
        {"-", 0},           {"+5", 0},             {"-25536", -25536}, {"40000", -25536},
        {"65535", -1},      {"65536", 0},          {"70000", 4464},   {"32767", 32767},
        {"32768", -32768},  {"-32768", -32768},    {"-1", -1},        {"--1", 0},
        {"  42", 42},       {"\t-7x", -7},         {"1 2", 1},        {"0x10", 0},
        {std::string(1000, '9'), -1},  // 10^1000 is 0 modulo 2^16
    };
    for (const auto& [text, value] : cases) {
        // Only the first 20 characters go into the message, as one case is a thousand digits long.
        EXPECT_EQ(plat::parse_profile_int(text), value) << text.substr(0, 20);
    }
}

TEST(ProfileValue, CaseFoldsTheWindows1252Way) {
    // Letters a to z and the bytes E0 to FE move down by 20 hex, except F7: that is the division
    // sign, and D7 below it is the multiplication sign, so they are no pair. DF, FF and B5 stay as
    // they are, and so do 9A, 9C and 9E, although the code page has capitals for them.
    const std::pair<unsigned char, unsigned char> cases[] = {
        {'a', 'A'},   {'z', 'Z'},   {'A', 'A'},   {'@', '@'},   {'[', '['},   {'{', '{'},
        {0xE0, 0xC0}, {0xE9, 0xC9}, {0xFE, 0xDE}, {0xF7, 0xF7}, {0xD7, 0xD7}, {0xDF, 0xDF},
        {0x9A, 0x9A}, {0x9C, 0x9C}, {0x9E, 0x9E}, {0xFF, 0xFF}, {0xB5, 0xB5}, {0x00, 0x00},
    };
    for (const auto& [c, folded] : cases) EXPECT_EQ(plat::fold_case_1252(c), folded) << int(c);

    EXPECT_EQ(plat::compare_ignore_case_1252("Oc\xE9"
                                             "an",
                                             "OC\xC9"
                                             "AN"),
              0);
    EXPECT_LT(plat::compare_ignore_case_1252("a", "B"), 0);
    EXPECT_GT(plat::compare_ignore_case_1252("b", "A"), 0);
    // Where one string is the beginning of the other after folding, the shorter one sorts first.
    EXPECT_LT(plat::compare_ignore_case_1252("ab", "ABC"), 0);
    // 0xE9 folds to 0xC9, which is 201 and above Z at 90; as a signed char it would be -55 and
    // sort ahead of all ASCII letters.
    EXPECT_GT(plat::compare_ignore_case_1252("\xE9", "z"), 0);  // bytes compare unsigned
    EXPECT_NE(plat::compare_ignore_case_1252("\xF7", "\xD7"), 0);
    EXPECT_EQ(plat::compare_ignore_case_1252("", ""), 0);
}

// ---- the store ----

std::vector<std::string> entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    // A directory gives its entries in no fixed order, so they are sorted before tests compare
    // them with a list. Names starting with a dot are included, which is how locks and left-over
    // temporary files come to light.
    std::sort(names.begin(), names.end());
    return names;
}

// Follows links, and masks off the file type, so the result compares directly with octal rights
// such as 0600.
mode_t mode_of(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

class ProfileStoreTest : public testing::Test {
protected:
    // Must stay ahead of root_, which is initialised from its path. The fixture is built anew for
    // each test, so none sees another's files.
    const support::TempFolder scratch_{"olvenar-profile"};
    const fs::path root_ = scratch_.path();
};

// Both folder levels are missing at first, so the write has to create them. The lock file stays
// beside the profile afterwards; the list of entries shows that nothing else does.
TEST_F(ProfileStoreTest, NewFileAndFolderAreOwnerOnly) {
    const fs::path dir = root_ / "config" / "olvenar";
    plat::ProfileStore store(dir);
    ASSERT_TRUE(store.write("control.ini", "Screen Saver", "Password", "x"));
    EXPECT_EQ(mode_of(dir), 0700u);
    EXPECT_EQ(mode_of(dir / "control.ini"), 0600u);
    EXPECT_EQ(mode_of(dir / ".control.ini.lock"), 0600u);
    EXPECT_EQ(slurp(dir / "control.ini"), "[Screen Saver]\nPassword=x\n");
    EXPECT_EQ(entries(dir), (std::vector<std::string>{".control.ini.lock", "control.ini"}));
    EXPECT_EQ(store.get("control.ini", "screen saver", "password"), "x");
}

TEST_F(ProfileStoreTest, ExistingFileKeepsItsRights) {
    spit(root_ / "control.ini", "[s]\nk=1\n");
    // Set explicitly, since the rights of a newly created file depend on the umask. 0644 differs
    // from the 0600 the store gives its own new files, so a replacement that forgot the old rights
    // would be noticed.
    ASSERT_EQ(::chmod((root_ / "control.ini").c_str(), 0644), 0);
    plat::ProfileStore store(root_);
    ASSERT_TRUE(store.write("control.ini", "s", "k", "2"));
    EXPECT_EQ(mode_of(root_ / "control.ini"), 0644u);
    EXPECT_EQ(slurp(root_ / "control.ini"), "[s]\nk=2\n");
}

// Replacing the link's own name would turn the link into a plain file and leave the linked one
// outdated. Checking both the link and its target's text rules that out.
TEST_F(ProfileStoreTest, ALinkedFileIsWrittenWhereItLives) {
    fs::create_directories(root_ / "dotfiles");
    fs::create_directories(root_ / "config");
    spit(root_ / "dotfiles" / "control.ini", "; mine\n[s]\nk=1\n");
    fs::create_symlink(root_ / "dotfiles" / "control.ini", root_ / "config" / "control.ini");
    plat::ProfileStore store(root_ / "config");
    ASSERT_TRUE(store.write("control.ini", "s", "k", "2"));
    EXPECT_TRUE(fs::is_symlink(root_ / "config" / "control.ini"));
    EXPECT_EQ(slurp(root_ / "dotfiles" / "control.ini"), "; mine\n[s]\nk=2\n");
    EXPECT_EQ(entries(root_ / "dotfiles"), std::vector<std::string>{"control.ini"}) << "no temporary file is left";
}

TEST_F(ProfileStoreTest, WriteThroughTheStoreKeepsTheFixture) {
    const std::string original = fixture("dosbox31-control.ini");
    spit(root_ / "control.ini", original);
    plat::ProfileStore store(root_);
    ASSERT_TRUE(store.write("control.ini", "MMCPL", "w", "1"));
    // expected_after uses only the last three fields, so the names are left empty.
    const Edit edit{"", "", "", "", Expect::replace_line, "W=534", "W=1"};
    EXPECT_EQ(store.read("control.ini"), expected_after(original, edit));

    // With no key given the whole section goes. The next look-ups show that its entries are gone
    // while the section behind it is untouched.
    ASSERT_TRUE(store.write("control.ini", "mmcpl", std::nullopt, std::nullopt));
    EXPECT_EQ(store.get("control.ini", "MMCPL", "NumApps"), std::nullopt);
    EXPECT_EQ(store.get("control.ini", "Userinstallable.drivers", "MIDI"), "sb16fm.drv");
    ASSERT_TRUE(store.write("control.ini", "current", "color schemes", std::nullopt));
    EXPECT_EQ(store.read("control.ini")->find("color schemes="), std::string::npos);
}

// What is to be removed is already absent, so this counts as success. read() gives nothing here,
// not an empty string, which keeps a missing file apart from an empty one.
TEST_F(ProfileStoreTest, RemovingFromAMissingFileCreatesNothing) {
    plat::ProfileStore store(root_);
    EXPECT_TRUE(store.write("control.ini", "s", "k", std::nullopt));
    EXPECT_TRUE(store.write("control.ini", "s", std::nullopt, std::nullopt));
    EXPECT_FALSE(fs::exists(root_ / "control.ini"));
    EXPECT_EQ(store.read("control.ini"), std::nullopt);
}

TEST_F(ProfileStoreTest, OnlyPlainFileNamesAreReached) {
    // Lies one level above the store's folder, so "../x.ini" names a file that exists and could be
    // read if the name were let through.
    spit(root_ / "x.ini", "[s]\nk=v\n");
    fs::create_directory(root_ / "sub");
    plat::ProfileStore store(root_ / "sub");
    // The s suffix lets the last name carry its NUL byte; handed on as a C string it would be cut
    // to "x" and pass for a plain name.
    for (const std::string& name : {""s, "."s, ".."s, "../x.ini"s, "a/b"s, "/etc/passwd"s, "x\0y"s}) {
        SCOPED_TRACE(testing::PrintToString(name));
        EXPECT_EQ(store.read(name), std::nullopt);
        EXPECT_EQ(store.get(name, "s", "k"), std::nullopt);
        EXPECT_FALSE(store.write(name, "s", "k", "w"));
    }
    // Not even a lock file may be made for a refused name.
    EXPECT_TRUE(entries(root_ / "sub").empty());
    EXPECT_EQ(slurp(root_ / "x.ini"), "[s]\nk=v\n");
}

TEST_F(ProfileStoreTest, EntriesThatWouldInjectLinesAreRefused) {
    const std::string original = "[s]\nk=v\n";
    spit(root_ / "control.ini", original);
    plat::ProfileStore store(root_);
    struct Case {
        std::string section;
        std::optional<std::string> key;
        std::optional<std::string> value;
    };
    // The same rules as for ProfileFile::set, which ignores such entries silently, but here the
    // caller is told. Two cases remove instead of write: names are checked there too.
    const Case cases[] = {
        {"s\n[t]", "k", "v"}, {"s\r", "k", "v"},   {"a]b", "k", "v"},        {"", "k", "v"},
        {"s", "k\nj", "v"},   {"s", "a=b", "v"},   {"s", "[k", "v"},         {"s", ";k", "v"},
        {"s", "", "v"},       {"s", "k", "v\nj=w"}, {"s", "k", "v\r"},        {"s", "k\n", std::nullopt},
        {"s\n", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.section) + testing::PrintToString(c.key) +
                     testing::PrintToString(c.value));
        // The views point into the table's strings, which outlive the call. An absent key or value
        // must stay absent, as an empty one means something else to write().
        const auto key = c.key ? std::optional<std::string_view>(*c.key) : std::nullopt;
        const auto value = c.value ? std::optional<std::string_view>(*c.value) : std::nullopt;
        EXPECT_FALSE(store.write("control.ini", c.section, key, value));
    }
    EXPECT_EQ(slurp(root_ / "control.ini"), original);
    // No lock file beside the profile: the entry is refused before anything is created in the
    // folder.
    EXPECT_EQ(entries(root_), std::vector<std::string>{"control.ini"});
}

TEST_F(ProfileStoreTest, FilesItCannotUseAreLeftAloneAndTheFailureSaysWhy) {
    plat::ProfileStore store(root_);
    EXPECT_EQ(store.read("missing.ini"), std::nullopt);

    // Too big to be a profile: neither read nor replaced by what little could be kept.
    const fs::path big = root_ / "big.ini";
    spit(big, "[s]\nk=v\n");
    // One byte over the limit of 16,777,216. The growth is filled with zeros, and the valid entry
    // at the start remains, so a reader that merely stopped at the limit would find k and be
    // caught.
    fs::resize_file(big, (16u << 20) + 1);
    EXPECT_EQ(store.read("big.ini"), std::nullopt);
    fs::create_directory(root_ / "dir.ini");
    // Opening a FIFO for reading normally blocks until a writer comes, so a store that simply
    // opened it would hang this test.
    ASSERT_EQ(::mkfifo((root_ / "fifo.ini").c_str(), 0600), 0);
    // The two links point at each other, so following either of them never arrives at a file.
    fs::create_symlink("loop2.ini", root_ / "loop1.ini");
    fs::create_symlink("loop1.ini", root_ / "loop2.ini");
    spit(root_ / "readonly.ini", "[s]\nk=v\n");
    // The folder itself is writable and would allow a new file to be renamed over this one, so the
    // file's own rights have to be looked at. That holds for root too, whom the mode bits do not
    // stop.
    ASSERT_EQ(::chmod((root_ / "readonly.ini").c_str(), 0444), 0);
    // Here even the folder the link leads into is missing; ADanglingLinkIsWrittenAtItsTarget
    // covers the case where only the file is.
    fs::create_symlink("nowhere/control.ini", root_ / "linked.ini");

    using F = plat::WriteFailure;
    struct Case {
        const char* name;
        // Looked for as a part of the message; "loop" fits whichever of the two links gets named.
        const char* names;  // the file the message is about
        const char* reason;
        // Whether read() and get() still work although writing does not, as with the read-only
        // file.
        bool readable;
        plat::WriteFailure failure;  // what the user is told
    };
    const Case cases[] = {
        {"big.ini", "big.ini", "over 16 MiB", false, F::too_big},
        {"dir.ini", "dir.ini", "not a plain file", false, F::unreadable},
        {"fifo.ini", "fifo.ini", "not a plain file", false, F::unreadable},
        {"loop1.ini", "loop", "symbolic links", false, F::other},
        {"readonly.ini", "readonly.ini", "read-only", true, F::read_only_file},
        {"linked.ini", "nowhere", "No such file", false, F::other},
    };
    for (const auto& [name, names, reason, readable, failure] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(store.read(name).has_value(), readable);
        const plat::WriteResult r = store.write(name, "s", "k", "secret");
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().failure, failure);
        EXPECT_NE(r.error().reason.find(names), std::string::npos) << r.error().reason;
        EXPECT_NE(r.error().reason.find(reason), std::string::npos) << r.error().reason;
        // The value may be a password, so it must not turn up in a message. The message also has
        // to stay on one line.
        EXPECT_EQ(r.error().reason.find("secret"), std::string::npos) << r.error().reason;
        EXPECT_EQ(r.error().reason.find('\n'), std::string::npos) << r.error().reason;
        // A look-up tells why it found nothing in a file that is there (a dangling link's
        // file is not), for the one line that says the defaults apply.
        EXPECT_EQ(store.get(name, "s", "k").has_value(), readable);
        // Speaks of the look-up just made, so it has to be asked right after get() and before the
        // next one.
        const auto& unusable = store.read_failure();
        ASSERT_EQ(unusable.has_value(), !readable && std::string(name) != "linked.ini");
        if (unusable) {
            EXPECT_EQ(unusable->file, root_ / name);
            EXPECT_NE(unusable->reason.find(reason), std::string::npos) << unusable->reason;
        }
    }
    EXPECT_EQ(fs::file_size(big), (16u << 20) + 1);
    EXPECT_EQ(slurp(root_ / "readonly.ini"), "[s]\nk=v\n");
    EXPECT_EQ(mode_of(root_ / "readonly.ini"), 0444u);

    // Exactly 16 MiB is still accepted: the limit itself is allowed, one byte more is not.
    fs::resize_file(big, 16u << 20);
    EXPECT_EQ(store.get("big.ini", "s", "k"), "v");

    // Temporary files are named like .control.ini.a1B2c3 and end in neither of these, so one left
    // by a failed write would show here.
    for (const std::string& name : entries(root_)) {
        EXPECT_TRUE(name.ends_with(".ini") || name.ends_with(".lock")) << "left behind: " << name;
    }
}

TEST_F(ProfileStoreTest, ADanglingLinkIsWrittenAtItsTarget) {
    fs::create_directories(root_ / "config");
    fs::create_directories(root_ / "dotfiles");
    // Relative to the link's own folder, not to the working folder.
    fs::create_symlink("../dotfiles/control.ini", root_ / "config" / "control.ini");
    plat::ProfileStore store(root_ / "config");
    ASSERT_TRUE(store.write("control.ini", "s", "k", "1"));
    EXPECT_TRUE(fs::is_symlink(root_ / "config" / "control.ini"));
    EXPECT_EQ(slurp(root_ / "dotfiles" / "control.ini"), "[s]\nk=1\n");
    // A file created through the link gets the same owner-only rights as one created directly.
    EXPECT_EQ(mode_of(root_ / "dotfiles" / "control.ini"), 0600u);
    EXPECT_EQ(store.get("control.ini", "s", "k"), "1");
}

TEST_F(ProfileStoreTest, StaleTemporaryFilesAreRemovedByTheNextWrite) {
    spit(root_ / "control.ini", "[s]\nk=1\n");
    // The form of the store's own temporary names: a dot, the profile's name, a dot and six
    // characters. Such files can only be left from a write that was cut short.
    for (const char* stale : {".control.ini.a1B2c3", ".control.ini.ZZZZZZ"}) spit(root_ / stale, "[s]\nk=0\n");
    // Not ours: another name, or the lock.
    for (const char* other : {".control.ini.toolong7", ".other.ini.a1B2c3", "control.ini.a1B2c3"}) spit(root_ / other, "");
    plat::ProfileStore store(root_);
    ASSERT_TRUE(store.write("control.ini", "s", "k", "2"));
    // The three near misses stay: eight characters at the end, another profile's name, and no
    // leading dot. Deleting them would destroy files that are not the store's.
    EXPECT_EQ(entries(root_), (std::vector<std::string>{".control.ini.lock", ".control.ini.toolong7",
                                                        ".other.ini.a1B2c3", "control.ini", "control.ini.a1B2c3"}));
}

TEST_F(ProfileStoreTest, AWriteWaitsForAnotherOnlyAMoment) {
    spit(root_ / "control.ini", "[s]\nk=1\n");
    plat::ProfileStore store(root_);
    // Creates the lock file as well, which the open below relies on, as it does not create one.
    ASSERT_TRUE(store.write("control.ini", "s", "k", "2"));
    const int held = ::open((root_ / ".control.ini.lock").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    // flock belongs to the open file, not to the process, so this second opening shuts out the
    // store even though both are in the same process.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    const plat::WriteResult r = store.write("control.ini", "s", "k", "3");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error().reason.find("held this lock for over a second"), std::string::npos) << r.error().reason;
    EXPECT_EQ(r.error().failure, plat::WriteFailure::locked);

    // The program is being ended meanwhile: it gives up at once.
    int asked = 0;
    // Asked again and again while the store waits for the lock. It says yes at the third call, and
    // the count of exactly 3 shows that the store stopped at that answer and did not wait out its
    // time.
    store.set_quit_check([&] { return ++asked >= 3; });
    const plat::WriteResult ended = store.write("control.ini", "s", "k", "3");
    EXPECT_EQ(asked, 3);
    EXPECT_NE(ended.error().reason.find("the program is ending"), std::string::npos) << ended.error().reason;
    ::close(held);
    EXPECT_EQ(slurp(root_ / "control.ini"), "[s]\nk=2\n");
    // Closing the descriptor released the lock. The quit check is still set and would say yes, so
    // this success also shows that a write which need not wait is not stopped by it.
    EXPECT_TRUE(store.write("control.ini", "s", "k", "3"));
}

TEST_F(ProfileStoreTest, LookUpsSeeEveryChangeOnDisk) {
    plat::ProfileStore store(root_);
    EXPECT_EQ(store.get("control.ini", "s", "k"), std::nullopt);
    spit(root_ / "control.ini", "[s]\nk=1\n");
    EXPECT_EQ(store.get("control.ini", "s", "k"), "1");
    // Changed in place, at the same size: the change time tells.
    spit(root_ / "control.ini", "[s]\nk=2\n");
    // Puts both the access and the modification time at one second after the epoch, so the
    // modification time goes backwards. A program cannot set the change time this way; it moves on
    // with the call itself.
    const timespec old_times[2] = {{1, 0}, {1, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (root_ / "control.ini").c_str(), old_times, 0), 0);
    EXPECT_EQ(store.get("control.ini", "s", "k"), "2");
    // Replaced by another process's write.
    plat::ProfileStore other(root_);
    ASSERT_TRUE(other.write("control.ini", "s", "k", "3"));
    EXPECT_EQ(store.get("control.ini", "s", "k"), "3");
    EXPECT_EQ(store.get("control.ini", "s", "j"), std::nullopt);
    fs::remove(root_ / "control.ini");
    EXPECT_EQ(store.get("control.ini", "s", "k"), std::nullopt);
}

// Runs body in a child process as the user nobody; true when it exits with 0.
template <class Body>
bool as_nobody(Body body) {
    // The child's failed expectations would not reach the parent's test result, so the exit status
    // carries the outcome.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group goes first, because after giving up root the process may no longer change it.
        // Status 3 keeps a failed switch of user apart from a body that returned false.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(3);
        // _exit skips the exit handlers and the flushing of buffers copied from the parent, which
        // would otherwise print the test's output twice.
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    // A child killed by a signal counts as failure too, as only a normal exit with 0 passes.
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// lstat looks at the name itself: for a link it would give the link's owner, not its target's.
uid_t owner_of(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st.st_uid;
}

TEST_F(ProfileStoreTest, WritesKeepTheOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to play two users";
    // Others need the right to pass through the folder, or the child running as nobody could not
    // get at anything below it.
    ASSERT_EQ(::chmod(root_.c_str(), 0755), 0);
    // Root writing in a user's folder leaves everything the user's.
    const fs::path home = root_ / "home";
    fs::create_directories(home);
    ASSERT_EQ(::chown(home.c_str(), 65534, 65534), 0);
    // Neither .config nor the folder in it exists yet. All that root creates on the way must go to
    // the owner of home, or the user would be locked out of their own settings.
    plat::ProfileStore store(home / ".config" / "olvenar");
    ASSERT_TRUE(store.write("control.ini", "s", "k", "1"));
    for (const fs::path& made : {home / ".config", home / ".config" / "olvenar",
                                 home / ".config" / "olvenar" / "control.ini",
                                 home / ".config" / "olvenar" / ".control.ini.lock"}) {
        EXPECT_EQ(owner_of(made), 65534u) << made;
    }
    EXPECT_EQ(mode_of(home / ".config"), 0700u);
    ASSERT_TRUE(store.write("control.ini", "s", "k", "2"));
    EXPECT_EQ(owner_of(home / ".config" / "olvenar" / "control.ini"), 65534u);
    // ... so the user can go on writing it.
    EXPECT_TRUE(as_nobody([&] { return bool(plat::ProfileStore(home / ".config" / "olvenar").write("control.ini", "s", "k", "3")); }));
    EXPECT_EQ(slurp(home / ".config" / "olvenar" / "control.ini"), "[s]\nk=3\n");

    // A user cannot take over another's file, even where the folder would let the rename through.
    const fs::path shared = root_ / "shared";
    fs::create_directories(shared);
    ASSERT_EQ(::chown(shared.c_str(), 65534, 65534), 0);
    // Written by root into a folder that belongs to nobody. With the 0666 set next, neither the
    // folder's nor the file's rights stand in the way, so only the check of the owner can refuse
    // the write.
    spit(shared / "control.ini", "[s]\nk=1\n");
    ASSERT_EQ(::chmod((shared / "control.ini").c_str(), 0666), 0);
    EXPECT_TRUE(as_nobody([&] {
        const plat::WriteResult r = plat::ProfileStore(shared).write("control.ini", "s", "k", "2");
        return !r && r.error().reason.find("another user") != std::string::npos;
    }));
    EXPECT_EQ(owner_of(shared / "control.ini"), 0u);
    EXPECT_EQ(slurp(shared / "control.ini"), "[s]\nk=1\n");
}

// A write reads the file, changes one key and puts the whole back. If two processes overlapped in
// that, the later one would restore a state without the other's new key. All 400 keys being there
// shows that the lock covers the whole round.
TEST_F(ProfileStoreTest, ConcurrentWritersLoseNothing) {
    constexpr int keys_each = 200;
    std::vector<pid_t> children;
    for (const char* prefix : {"a", "b"}) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Built after the fork, so the children share nothing but the folder.
            plat::ProfileStore store(root_);
            for (int i = 0; i < keys_each; ++i) {
                // A write that gave up waiting for the lock ends the child with 1, so a refused
                // write is not mistaken for a lost one.
                if (!store.write("control.ini", "Race", prefix + std::to_string(i), std::to_string(i))) _exit(1);
            }
            _exit(0);
        }
        children.push_back(pid);
    }
    // Both children must have ended before the file is read, or keys still to come would look
    // lost.
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const plat::ProfileStore store(root_);
    const auto bytes = store.read("control.ini");
    ASSERT_TRUE(bytes);
    const plat::ProfileFile profile(*bytes);
    for (const char* prefix : {"a", "b"}) {
        for (int i = 0; i < keys_each; ++i) {
            EXPECT_EQ(profile.get("race", prefix + std::to_string(i)), std::to_string(i)) << prefix << i;
        }
    }
    EXPECT_EQ(entries(root_), (std::vector<std::string>{".control.ini.lock", "control.ini"}));
}

// ---- a store that holds its last reading, for the guarded saver ----

// The ways a profile file stops being usable while the saver runs.
struct Breakage {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture and get the path as
    // their argument.
    void (*make)(const fs::path& file);
    const char* unusable_because;  // what profile_unusable says; none for a file it takes
};

// The first three leave a missing or an empty file, which is an ordinary state for a profile and
// gives no reason. The others put something at the path that can no longer be read as one.
const Breakage kBreakages[] = {
    {"removed", [](const fs::path& f) { fs::remove(f); }, nullptr},
    {"renamed away", [](const fs::path& f) { fs::rename(f, f.string() + ".old"); }, nullptr},
    {"emptied", [](const fs::path& f) { spit(f, ""); }, nullptr},
    {"a FIFO",
     [](const fs::path& f) {
         fs::remove(f);
         // Inside the lambda a failed ASSERT leaves only the lambda; the test goes on and fails at
         // its own checks.
         ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0);
     },
     "not a plain file"},
    {"a folder",
     [](const fs::path& f) {
         fs::remove(f);
         fs::create_directory(f);
     },
     "not a plain file"},
    {"a link to /dev/zero",
     [](const fs::path& f) {
         fs::remove(f);
         // Reading this would never come to an end, so the kind of file must be known before its
         // contents are read. The link is followed: a device counts as not plain.
         fs::create_symlink("/dev/zero", f);
     },
     "not a plain file"},
    {"over 16 MiB", [](const fs::path& f) { fs::resize_file(f, (16u << 20) + 1); }, "over 16 MiB"},
};

// Two stores watch the same file and differ only in hold_last_reading. The plain one shows what is
// at stake: once the file is broken the PWProtected entry reads as absent, while the holding store
// goes on answering 1.
TEST_F(ProfileStoreTest, AHoldingStoreAnswersABrokenFileFromItsLastReading) {
    int n = 0;
    for (const Breakage& b : kBreakages) {
        SCOPED_TRACE(b.what);
        const fs::path dir = root_ / std::to_string(++n);
        fs::create_directory(dir);
        const fs::path file = dir / "control.ini";
        spit(file, "[s]\nPWProtected=1\n");
        plat::ProfileStore holding(dir);
        plat::ProfileStore plain(dir);
        holding.hold_last_reading(true);
        // This reading has to happen before the file is broken; a store that has read nothing has
        // nothing to hold.
        EXPECT_EQ(holding.get("control.ini", "s", "PWProtected"), "1");
        EXPECT_EQ(plain.get("control.ini", "s", "PWProtected"), "1");
        EXPECT_EQ(plat::profile_unusable(file), std::nullopt);

        b.make(file);
        // Asked twice, since the failed reading itself must not push out what is held.
        for (int again = 0; again < 2; ++again) EXPECT_EQ(holding.get("control.ini", "S", "pwprotected"), "1");
        EXPECT_EQ(plain.get("control.ini", "s", "PWProtected"), std::nullopt) << "off: as if empty";
        // Looks at the path on its own, with no store involved, so it tells the present state of
        // the file whatever a store still holds.
        const auto why = plat::profile_unusable(file);
        if (b.unusable_because) {
            ASSERT_TRUE(why);
            EXPECT_NE(why->find(file.string()), std::string::npos) << *why;
            EXPECT_NE(why->find(b.unusable_because), std::string::npos) << *why;
        } else {
            EXPECT_EQ(why, std::nullopt) << *why;
        }

        // Mended with other text: that is a real change, read again.
        fs::remove_all(file);
        // The same length as the first text, so the size alone would not give the change away.
        spit(file, "[s]\nPWProtected=0\n");
        EXPECT_EQ(holding.get("control.ini", "s", "PWProtected"), "0");
    }
}

TEST_F(ProfileStoreTest, AHoldingStoreStillReadsRealChangesAndWritesFromTheDisk) {
    const fs::path file = root_ / "control.ini";
    plat::ProfileStore holding(root_);
    holding.hold_last_reading(true);
    // Nothing read yet: nothing to hold, a missing or empty file gives no value.
    EXPECT_EQ(holding.get("control.ini", "s", "PWProtected"), std::nullopt);
    spit(file, "");
    EXPECT_EQ(holding.get("control.ini", "s", "PWProtected"), std::nullopt);
    spit(file, "[s]\nPWProtected=1\n");
    EXPECT_EQ(holding.get("control.ini", "s", "PWProtected"), "1");
    // Another process's configure dialog switches it off: that counts at once.
    ASSERT_TRUE(plat::ProfileStore(root_).write("control.ini", "s", "PWProtected", "0"));
    // Holding covers only files that cannot be used. Readable text replaces the held reading at
    // once, even where it turns an entry off.
    EXPECT_EQ(holding.get("control.ini", "s", "PWProtected"), "0");
    // An edit that drops the key is a real change too.
    spit(file, "[s]\nSpeed=100\n");
    EXPECT_EQ(holding.get("control.ini", "s", "PWProtected"), std::nullopt);
    EXPECT_EQ(holding.get("control.ini", "s", "Speed"), "100");

    // A write into the removed file starts from nothing on disk, not from the held reading.
    fs::remove(file);
    // The file is gone, so this answer comes from the held reading. The write after it must not
    // bring that old text back to the disk: only [t] is found there.
    EXPECT_EQ(holding.get("control.ini", "s", "Speed"), "100");
    ASSERT_TRUE(holding.write("control.ini", "t", "k", "v"));
    EXPECT_EQ(slurp(file), "[t]\nk=v\n");
    // The store's own write replaces the held reading too, so Speed is no longer answered.
    EXPECT_EQ(holding.get("control.ini", "s", "Speed"), std::nullopt);
    EXPECT_EQ(holding.get("control.ini", "t", "k"), "v");
}

// Read rights taken away (which root does not feel): held, and named at start.
bool holds_past_lost_rights(const fs::path& dir) {
    // Returns its verdict instead of using EXPECT, because it may run in a forked child whose
    // failures would go unseen.
    const fs::path file = dir / "control.ini";
    spit(file, "[s]\nPWProtected=1\n");
    plat::ProfileStore holding(dir);
    holding.hold_last_reading(true);
    // The right to read is taken away only after the first look-up has filled the store. The owner
    // loses it as well; root would not.
    if (holding.get("control.ini", "s", "PWProtected") != "1" || ::chmod(file.c_str(), 0) != 0) return false;
    const auto why = plat::profile_unusable(file);
    // Three things must hold together: the holding store still answers, a new store finds nothing,
    // and the reason names the missing permission.
    return holding.get("control.ini", "s", "PWProtected") == "1" &&
           plat::ProfileStore(dir).get("control.ini", "s", "PWProtected") == std::nullopt && why &&
           why->find("Permission denied") != std::string::npos;
}

TEST_F(ProfileStoreTest, AHoldingStoreAnswersAFileItMayNoLongerRead) {
    // An ordinary user can run the check directly. Root can read any file whatever its mode, so
    // there it is run as nobody, in a folder given to that user.
    if (::geteuid() != 0) {
        EXPECT_TRUE(holds_past_lost_rights(root_));
        return;
    }
    ASSERT_EQ(::chmod(root_.c_str(), 0755), 0);
    const fs::path dir = root_ / "user";
    fs::create_directory(dir);
    ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
    EXPECT_TRUE(as_nobody([&] { return holds_past_lost_rights(dir); }));
}

// Sets or clears the immutable flag, which stops root as well; false where it cannot be had.
bool set_immutable(const fs::path& path, bool on) {
    // O_NONBLOCK keeps the open from waiting should the path be a FIFO. The flags are read and set
    // through a descriptor, for which reading rights are enough.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // Changes the one bit and writes the rest back as read, so other flags of the file are
        // kept. The second call fails without the needed privilege, and either fails on a file
        // system without such flags.
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

TEST_F(ProfileStoreTest, AReadOnlyFolderOrFileIsToldAsSuch) {
    const fs::path file = root_ / "control.ini";
    spit(file, "[s]\nk=1\n");
    plat::ProfileStore store(root_);
    const bool root = ::geteuid() == 0;
    const auto folder_read_only = [&](bool on) {
        // Mode bits do not stop root, so root needs the immutable flag, which forbids making or
        // renaming entries in the folder. For other users 0500 does the same.
        return root ? set_immutable(root_, on) : ::chmod(root_.c_str(), on ? 0500 : 0700) == 0;
    };
    if (!folder_read_only(true)) GTEST_SKIP() << "cannot make a folder read-only here";
    const plat::WriteResult in_folder = store.write("control.ini", "s", "k", "2");
    // The folder is made writable again before anything is judged, so a failed check does not
    // leave behind a folder that cannot be deleted.
    ASSERT_TRUE(folder_read_only(false));
    EXPECT_EQ(in_folder.error().failure, plat::WriteFailure::read_only_folder) << in_folder.error().reason;
    EXPECT_EQ(slurp(file), "[s]\nk=1\n");

    // The folder's half has already been checked, so the test ends here as passed and not as
    // skipped.
    if (!set_immutable(file, true)) return;  // only root may set it
    const plat::WriteResult immutable = store.write("control.ini", "s", "k", "2");
    // Cleared before the checks for the same reason as above: an immutable file could not be
    // removed afterwards.
    ASSERT_TRUE(set_immutable(file, false));
    EXPECT_EQ(immutable.error().failure, plat::WriteFailure::read_only_file) << immutable.error().reason;
    EXPECT_EQ(slurp(file), "[s]\nk=1\n");
}

// On a small file system of its own, filled up: the write fails as a full disk and the file stays.
TEST_F(ProfileStoreTest, AFullDiskIsToldAsSuch) {
    // An exit status of its own, so the parent can skip the test where mounting is not allowed and
    // does not take it for a failure.
    constexpr int cannot_mount = 77;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The order matters. The child first gets its own view of the mounts, then cuts it off
        // from the system's, so that the 64 KiB file system mounted last is seen by the child
        // alone and vanishes with it.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("olvenar-test", root_.c_str(), "tmpfs", 0, "size=64k") != 0)
            _exit(cannot_mount);
        // Written before the space is used up, as there would be no room for it later.
        spit(root_ / "control.ini", "[s]\nk=1\n");
        const int filler = ::open((root_ / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
        const std::string block(4096, 'x');
        // A write may store only part of a block when space runs short; the loop goes on until one
        // stores nothing. The errno check then makes sure that the cause was the full disk.
        while (::write(filler, block.data(), block.size()) > 0) {
        }
        if (errno != ENOSPC) _exit(2);
        const plat::WriteResult r = plat::ProfileStore(root_).write("control.ini", "s", "k", "2");
        // The profile is compared here in the child, because the parent cannot see this file
        // system. A failed write must leave the old text whole, not a shortened file.
        _exit(!r && r.error().failure == plat::WriteFailure::disk_full && slurp(root_ / "control.ini") == "[s]\nk=1\n" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == cannot_mount) GTEST_SKIP() << "cannot mount a file system of its own here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Sets or clears environment variables for one test and puts them back after.
class EnvGuard {
public:
    explicit EnvGuard(const char* name) : name_(name) {
        // Copies the text, since the pointer from getenv may go stale at the next setenv. A
        // variable that is not set leaves old_ without a value, which is not the same as one set
        // to empty text.
        if (const char* v = std::getenv(name)) old_ = v;
    }
    // A copy would put the old value back a second time, possibly after someone else has set a new
    // one.
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;
    ~EnvGuard() {
        // A variable that did not exist before is removed again, not left behind empty.
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    // Not a copy, so the name must outlive the guard; the string literals used here do.
    const char* name_;
    std::optional<std::string> old_;
};

// The profile's folder and the cache's follow the same conventions, each with its own variable.
TEST(ProfileStoreDir, FollowsTheXdgConventions) {
    // The folders carry the product's name.
    plat::set_product({"platformtest", "platformtest", "Platform Test"});
    struct Folder {
        const char* variable;
        const char* under_home;
        // Called anew after each change of the environment, which works only if the folder is
        // worked out at each call.
        fs::path (*dir)();
    };
    for (const Folder& f : {Folder{"XDG_CONFIG_HOME", ".config", plat::default_profile_dir},
                            Folder{"XDG_CACHE_HOME", ".cache", plat::default_cache_dir}}) {
        SCOPED_TRACE(f.variable);
        // Made inside the loop, so both variables are restored after each round, also when an
        // ASSERT leaves the test early.
        const EnvGuard base(f.variable);
        const EnvGuard home("HOME");

        ::setenv(f.variable, "/cfg/here", 1);
        ::setenv("HOME", "/home/someone", 1);
        // An absolute value is used as it is, with only the product's name added; .config or
        // .cache appear only below a home folder.
        EXPECT_EQ(f.dir(), fs::path("/cfg/here/platformtest"));

        ::setenv(f.variable, "relative/cfg", 1);
        // A relative value counts as if the variable were not set, so the result is the same as
        // after unsetenv below.
        EXPECT_EQ(f.dir(), fs::path("/home/someone") / f.under_home / "platformtest");

        ::unsetenv(f.variable);
        EXPECT_EQ(f.dir(), fs::path("/home/someone") / f.under_home / "platformtest");

        const passwd* user = ::getpwuid(::getuid());
        ASSERT_NE(user, nullptr);
        // Put together at once, because getpwuid returns a pointer to storage that a later call
        // may overwrite.
        const fs::path from_passwd = fs::path(user->pw_dir) / f.under_home / "platformtest";
        ::unsetenv("HOME");
        // With neither variable set, the home folder comes from the user's entry in the password
        // database.
        EXPECT_EQ(f.dir(), from_passwd);
        // A relative HOME would put the folder wherever the program was started.
        ::setenv("HOME", "relative/home", 1);
        EXPECT_EQ(f.dir(), from_passwd);
    }
}

}  // namespace
