// Joining xscreensaver: the saver's entry in the programs of ~/.xscreensaver, added, kept and
// removed over a table of files as users and xscreensaver write them, and the file itself
// written as a user's file must be (every other byte, its rights, its link, nobody else's).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "temp_folder.h"
#include "xscreensaver_join.h"
#include "xscreensaver_programs.h"

namespace {

namespace fs = std::filesystem;
using app::Listing;

// The defaults' list as the app-defaults file writes it, in short.
constexpr std::string_view kAppDefaults =
    "*timeout:\t\t0:10:00\n"
    "*programs:\t\t\t\t\t\\\n"
    "\t\t\t\tmaze --root\t\t\t\\n\\\n"
    "- GL: \t\t\t\tsuperquadrics --root\t\t\\n\\\n"
    "\t\t\t\tqix --root\t\t\t\\n\n"
    "\n"
    "*pointerHysteresis:\t10\n";
// What default_programs must make of kAppDefaults: the leading star goes, tabs and the "- GL:"
// entry stay, and the text ends with the first line that has no backslash before its newline, so
// neither the blank line nor the pointer setting after it belongs to it.
constexpr std::string_view kDefaultList =
    "programs:\t\t\t\t\t\\\n"
    "\t\t\t\tmaze --root\t\t\t\\n\\\n"
    "- GL: \t\t\t\tsuperquadrics --root\t\t\\n\\\n"
    "\t\t\t\tqix --root\t\t\t\\n\n";
// The line the saver's entry takes, without its terminator.
const std::string kLine = "\t\t\t\t\"Olvenar: Dad 4\"  olvenar -root\t\t    \\n";

// One row of the table for add_saver. With expected left empty the test compares the result with
// file itself, so a row for an entry that is already there doesn't repeat its input.
struct AddCase {
    const char* what;
    std::string file;
    std::string expected;  // empty: unchanged
    Listing listing;
    // Taken out again, gives back the file (not where it gave the entry before a separator).
    bool reversible = true;
};

// Each row goes through add_saver, and where the edit can be undone the result also goes through
// remove_saver. The new entry makes the line that was last a continued one: "qix -root \n" gains a
// backslash before its line end, and the entry's own line then ends the list.
TEST(XScreenSaverPrograms, AddingPutsTheEntryLastAndKeepsEveryOtherByte) {
    // Ends in a newline. The rows that expect the defaults' list cut that newline off with substr,
    // because a backslash has to come before it once another entry follows.
    const std::string list = std::string(kDefaultList);
    const AddCase cases[] = {
        {"an empty file takes the defaults' list", "", list.substr(0, list.size() - 1) + "\\\n" + kLine + "\n",
         Listing::added},
        {"no programs resource, last line without its end",
         "timeout: 0:10:00\r\nlock: False",
         "timeout: 0:10:00\r\nlock: False\r\n" + list.substr(0, list.size() - 1) + "\\\n" + kLine + "\n",
         Listing::added},
        {"continuation lines",
         "mode: random\nprograms:\t\\\n\t\tqix -root\t\\n\\\n\t\tmaze -root\t\\n\n\nlock: False\n",
         "mode: random\nprograms:\t\\\n\t\tqix -root\t\\n\\\n\t\tmaze -root\t\\n\\\n" + kLine + "\n\nlock: False\n",
         Listing::added},
        {"CR LF kept on the new line",
         "programs:\t\\\r\n\t\tqix -root\t\\n\r\nlock: False\r\n",
         "programs:\t\\\r\n\t\tqix -root\t\\n\\\r\n" + kLine + "\r\nlock: False\r\n", Listing::added},
        {"one line, its last entry without a separator",
         "programs: qix -root\n", "programs: qix -root\\n\\\n" + kLine + "\n", Listing::added, false},
        {"an empty list", "programs:\nfade: False\n", "programs:\\\n" + kLine + "\nfade: False\n", Listing::added},
        {"a list that ends on a blank continued line",
         "programs: \\\n  qix -root \\n\\\n\nfade: False\n",
         "programs: \\\n  qix -root \\n\\\n" + kLine + "\\\n\nfade: False\n", Listing::added},
        {"no line end at the end of the file", "programs: \\\n  qix -root \\n",
         "programs: \\\n  qix -root \\n\\\n" + kLine, Listing::added},
        {"the last of two definitions counts", "programs: olvenar -root\nprograms: qix -root \\n\n",
         "programs: olvenar -root\nprograms: qix -root \\n\\\n" + kLine + "\n", Listing::added},
        {"a program merely named like it", "programs: olvenar-headless -root \\n\n",
         "programs: olvenar-headless -root \\n\\\n" + kLine + "\n", Listing::added},
        {"a comment is no resource", "! programs: olvenar -root\n# programs: olvenar\n",
         "! programs: olvenar -root\n# programs: olvenar\n" + list.substr(0, list.size() - 1) + "\\\n" + kLine + "\n",
         Listing::added},
        {"already listed", "programs: \\\n  qix -root \\n\\\n  \"Olvenar: Dad 4\" olvenar -root \\n\n", "",
         Listing::kept},
        {"listed by path, under a visual, with other options",
         "*programs: \\\n  GL: \"Uhr\" /usr/bin/olvenar -root -speed 100 \\n\n", "", Listing::kept},
        {"listed, turned off", "programs: \\\n-\t\t\"Olvenar: Dad 4\" olvenar -root \\n\\\n  qix -root \\n\n", "",
         Listing::kept_off},
        {"an X resource name with the class", "XScreenSaver.programs: olvenar -root\n", "", Listing::kept},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.what);
        const app::ProgramsEdit edit = app::add_saver(c.file, list);
        EXPECT_EQ(edit.listing, c.listing);
        EXPECT_EQ(edit.bytes, c.expected.empty() ? c.file : c.expected);
        // The way back is tried only where it must lead to the same bytes. A file without programs
        // would keep the defaults' list it was given, and one that already holds "olvenar -root"
        // elsewhere, as in the row with two definitions, is left out too. The row with reversible
        // false starts as "programs: qix -root" and would come back with a separator after qix.
        if (c.reversible && c.listing == Listing::added && app::has_programs(c.file) &&
            c.file.find("olvenar -root") == std::string::npos) {
            EXPECT_EQ(app::remove_saver(edit.bytes).bytes, c.file);
        }
    }
}

// One row of the table for remove_saver. An empty expected stands for two things here: the bytes
// stay as they are, and the listing is reported as absent.
struct RemoveCase {
    const char* what;
    std::string file;
    std::string expected;  // empty: unchanged
};

// The rows turn on what is left around the removed entry. If it was the last, the line before must
// lose its backslash too, or "fade: False" would be read as part of the list. If it stood on the
// resource's own line, the blank after the colon goes with it, giving "programs:" and a backslash.
TEST(XScreenSaverPrograms, RemovingTakesOutEveryEntryOfTheSaverAndNothingElse) {
    const RemoveCase cases[] = {
        {"between two others", "programs: \\\n  qix -root \\n\\\n  olvenar -root \\n\\\n  maze -root \\n\nfade: False\n",
         "programs: \\\n  qix -root \\n\\\n  maze -root \\n\nfade: False\n"},
        {"the last: the line before ends the list",
         "programs: \\\n  qix -root \\n\\\n-  \"Olvenar: Dad 4\" olvenar -root \\n\nfade: False\n",
         "programs: \\\n  qix -root \\n\nfade: False\n"},
        {"the last, without a separator", "programs: \\\n  qix -root \\n\\\n  olvenar -root\nfade: False\n",
         "programs: \\\n  qix -root \\n\nfade: False\n"},
        {"the first, on the resource's own line", "programs: olvenar -root \\n\\\n  qix -root \\n\n",
         "programs:\\\n  qix -root \\n\n"},
        {"the only one", "programs: \"Olvenar: Dad 4\" olvenar -root \\n\r\nlock: True\r\n",
         "programs:\r\nlock: True\r\n"},
        {"spread over two lines, CR LF", "programs: \\\r\n  qix \\n\\\r\n  olvenar \\\r\n  -root \\n\\\r\n  maze \\n\r\n",
         "programs: \\\r\n  qix \\n\\\r\n  maze \\n\r\n"},
        {"listed twice", "programs: \\\n  olvenar -root \\n\\\n  qix \\n\\\n  olvenar -root -speed 9 \\n\n",
         "programs:\\\n  qix \\n\n"},
        {"not listed", "programs: \\\n  olvenar-headless \\n\\\n  qix \\n\n", ""},
        {"no programs at all", "lock: False\n", ""},
    };
    for (const RemoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        const app::ProgramsEdit edit = app::remove_saver(c.file);
        EXPECT_EQ(edit.listing, c.expected.empty() ? Listing::absent : Listing::removed);
        EXPECT_EQ(edit.bytes, c.expected.empty() ? c.file : c.expected);
    }
}

// A defaults file without a programs resource gives nullopt rather than an empty list, so a caller
// can tell that there is nothing to build from.
TEST(XScreenSaverPrograms, TheDefaultsListIsTakenAsItStands) {
    EXPECT_EQ(app::default_programs(kAppDefaults), kDefaultList);
    EXPECT_EQ(app::default_programs("*timeout: 0:10:00\n"), std::nullopt);
}

// The command on files of a folder of the test's own.
class XScreenSaverJoin : public ::testing::Test {
protected:
    // Must stay the first member: file, defaults and places below are initialised from it, in the
    // order they are declared.
    support::TempFolder dir;
    fs::path file = dir / ".xscreensaver";
    // The first path is never created, so a run that needs the defaults has to pass over a missing
    // candidate to reach the second, which SetUp writes.
    std::array<fs::path, 2> defaults = {dir / "missing-defaults", dir / "XScreenSaver"};
    app::JoinPlaces places{file, defaults};
    std::string out, err;

    void SetUp() override { write(defaults[1], kAppDefaults); }

    // Replaces what the file held. The stream is a temporary that closes at the end of the
    // statement, so the bytes can be read back by the next one.
    static void write(const fs::path& path, std::string_view bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A file that is missing or empty gives an empty string, so a test that needs to tell the two
    // apart has to ask fs::exists.
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // Runs the command with temporary files in place of the two output streams. Both out and err
    // are replaced on each call, so an expectation after it sees the messages of the latest run
    // alone.
    int run(bool add) {
        std::FILE* o = std::tmpfile();
        std::FILE* e = std::tmpfile();
        const int code = add ? app::add_to_xscreensaver(places, o, e) : app::remove_from_xscreensaver(places, o, e);
        out = text(o);
        err = text(e);
        return code;
    }
    // Takes the length from the current position, so f must still stand at the end of what was
    // written. It also closes f, which must not be used afterwards. Nothing written means position
    // 0 and an empty string.
    static std::string text(std::FILE* f) {
        std::string s(static_cast<std::size_t>(std::ftell(f)), '\0');
        std::rewind(f);
        s.resize(std::fread(s.data(), 1, s.size(), f));
        std::fclose(f);
        return s;
    }
    // Follows links, so for a symlink it gives the rights of the target. The mask drops the file
    // type and leaves the permission bits, such as 0600; a failed stat leaves the zeroed struct
    // and gives 0.
    static mode_t mode_of(const fs::path& path) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return st.st_mode & 07777;
    }
};

// Four runs on the same file, each building on the one before: made, already there, removed,
// nothing to remove. All four return 0, so repeating either command is no error.
TEST_F(XScreenSaverJoin, AMissingFileIsMadeFromTheDefaultsAndTheSecondRunKeepsIt) {
    ASSERT_EQ(run(true), 0) << err;
    EXPECT_EQ(out, "olvenar: made " + file.string() + " from xscreensaver's defaults, with \"Olvenar: Dad 4\" in its programs\n");
    EXPECT_EQ(err, "");
    const std::string made = read(file);
    EXPECT_TRUE(made.starts_with("# XScreenSaver Preferences File\n"));
    // The last entry of the defaults has to gain a backslash before its newline, or the saver's
    // line after it would fall outside the list.
    EXPECT_NE(made.find("\t\t\t\tqix --root\t\t\t\\n\\\n" + kLine + "\n"), std::string::npos) << made;
    EXPECT_EQ(mode_of(file), 0600u);

    ASSERT_EQ(run(true), 0);
    EXPECT_EQ(out, "olvenar: \"Olvenar: Dad 4\" is already in the programs of " + file.string() + "\n");
    EXPECT_EQ(read(file), made);

    ASSERT_EQ(run(false), 0);
    EXPECT_EQ(out, "olvenar: removed \"Olvenar: Dad 4\" from the programs of " + file.string() + "\n");
    EXPECT_EQ(read(file).find("olvenar -root"), std::string::npos);
    ASSERT_EQ(run(false), 0);
    EXPECT_EQ(out, "olvenar: \"Olvenar: Dad 4\" is not in the programs of " + file.string() + ": nothing to remove\n");
}

TEST_F(XScreenSaverJoin, TheFileKeepsItsRightsAndItsLinkAndNoTemporaryFileStays) {
    fs::create_directory(dir / "dotfiles");
    const fs::path real = dir / "dotfiles" / "xscreensaver";
    write(real, "mode: one\nprograms: qix -root \\n\n");
    ::chmod(real.c_str(), 0640);
    // The target is relative, so it has to be resolved from the folder the link is in and not from
    // the working directory.
    fs::create_symlink("dotfiles/xscreensaver", file);
    ASSERT_EQ(run(true), 0) << err;
    // Replacing the path itself with a new file would turn the link into a plain file; the change
    // has to land in the target.
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(read(real), "mode: one\nprograms: qix -root \\n\\\n" + kLine + "\n");
    // 0640 differs from the 0600 a newly made file gets, so this fails if the rights are set
    // afresh instead of carried over.
    EXPECT_EQ(mode_of(real), 0640u);
    ASSERT_EQ(run(false), 0) << err;
    EXPECT_EQ(read(real), "mode: one\nprograms: qix -root \\n\n");
    // The target's folder held one file before the runs. A second entry would be a temporary file
    // left behind by adding or removing.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir / "dotfiles")) ++files;
    EXPECT_EQ(files, 1u);
}

TEST_F(XScreenSaverJoin, WhatCannotBeDoneIsOneLineAndTheFileStaysAsItWas) {
    // No defaults to make the list from: xscreensaver is not installed.
    fs::remove(defaults[1]);
    EXPECT_EQ(run(true), app::kJoinNoXScreenSaver);
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find("is xscreensaver installed?"), std::string::npos) << err;
    // One newline in all, so the whole message is a single line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
    EXPECT_FALSE(fs::exists(file));

    // Not a plain file.
    fs::create_directory(file);
    EXPECT_EQ(run(true), app::kJoinFailed);
    EXPECT_EQ(err, "olvenar: " + file.string() + " not changed: " + file.string() + ": not a plain file\n");
    fs::remove(file);

    // A folder it may not write in (root writes anywhere: only the rest is checked then).
    write(file, "programs: qix -root \\n\n");
    ::chmod(dir.path().c_str(), 0500);
    // Kept in a variable so that the folder's rights are restored before any expectation: under
    // 0500 nothing in it could be deleted, which the clean-up of the test folder needs.
    const int code = run(true);
    ::chmod(dir.path().c_str(), 0700);
    if (::geteuid() != 0) {
        EXPECT_EQ(code, app::kJoinFailed);
        EXPECT_NE(err.find("not changed: cannot make a temporary file in " + dir.path().string()), std::string::npos)
            << err;
        EXPECT_EQ(read(file), "programs: qix -root \\n\n");
    }
}

TEST_F(XScreenSaverJoin, AnotherUsersFileIsNotChanged) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a file of another user needs root";
    const fs::path theirs = dir / "theirs";
    write(theirs, "programs: qix -root \\n\n");
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
    // The link belongs to root, who runs the test, and its target to user 65534. The refusal must
    // therefore come from the owner of the target, and the message names the target's path.
    fs::create_symlink(theirs, file);
    EXPECT_EQ(run(true), app::kJoinFailed);
    EXPECT_EQ(err, "olvenar: " + file.string() + " not changed: " + theirs.string() + ": belongs to another user\n");
    EXPECT_EQ(read(theirs), "programs: qix -root \\n\n");

    // Nor is a new file made in another user's folder that a dangling link leads into.
    const fs::path their_folder = dir / "their-folder";
    fs::create_directory(their_folder);
    ASSERT_EQ(::chown(their_folder.c_str(), 65534, 65534), 0);
    fs::remove(file);
    // The target does not exist, so there is no file whose owner could be checked; the owner of
    // the folder it would be made in decides.
    fs::create_symlink(their_folder / "xscreensaver", file);
    EXPECT_EQ(run(true), app::kJoinFailed);
    EXPECT_EQ(err, "olvenar: " + file.string() + " not changed: " + their_folder.string() +
                       ": the folder belongs to another user\n");
    // Neither the new file nor a temporary one may have been put there before the refusal.
    EXPECT_TRUE(fs::is_empty(their_folder));
}

// Places with nothing filled in stand for a user without a home. The position in err being above 0
// shows that a message was written, whatever its words.
TEST(XScreenSaverJoinPlaces, NoHomeIsToldAsSuch) {
    std::FILE* err = std::tmpfile();
    EXPECT_EQ(app::add_to_xscreensaver({}, stdout, err), app::kJoinFailed);
    EXPECT_GT(std::ftell(err), 0);
    std::fclose(err);
}

}  // namespace
