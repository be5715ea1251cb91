// Platform calls that fail, damaged settings files and bad driver options: the saver keeps
// its promises and the driver says clearly what is wrong.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "harness.h"

namespace e2e {
namespace {

// Wants at least one lit pixel and fewer than a quarter of them lit. On 640x480 that is 1 to 76799
// of 307200, so a wholly black screen fails, and so does a noise desktop still showing, since
// nearly every pixel of it is lit.
bool all_black_but_text(const Picture& p) {
    int lit = 0;
    for (std::uint32_t px : p.pixels) lit += px != 0;
    return lit > 0 && lit < p.width * p.height / 4;
}

// Googletest builds a new fixture for each test, so every test here starts with its own empty
// folder and settings file.
class Failures : public ::testing::Test {
protected:
    TempDir dir;
    // With introType -3 the saver skips the intro and writes no choice back, so the clock comes on
    // the first tick and no transition is in the way of the pictures.
    void SetUp() override { write_file(dir / "control.ini", "[Screen Saver.Olvenar]\nintroType=-3\n"); }
    // The desktop path is passed on every run, so a test must write desktop.png before calling
    // this. The extra options go in front of "/s", which stays the last argument.
    RunResult saver(std::vector<std::string> extra) {
        std::vector<std::string> args = {"--profile-dir", dir.path().string(), "--desktop",
                                         (dir / "desktop.png").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back("/s");
        return run_headless(args);
    }
};

TEST_F(Failures, NoTimerKeepsTheDesktopUntilInputEndsTheRun) {
    write_picture(dir / "desktop.png", noise_picture(640, 480, 3));
    // The key comes a second after the picture at 5000 ms. No --stop-after is given, so exit code
    // 0 can only mean that the key ended the run.
    write_file(dir / "events", "6000 key Space\n");
    const RunResult r = saver({"--fail", "SetTimer", "--events", (dir / "events").string(), "--shot",
                               "5000:" + (dir / "at5s.png").string()});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // An empty optional never equals a picture, so a missing shot fails here too. The same seed
    // gives the same noise, so the desktop needn't be kept in a variable.
    EXPECT_EQ(read_picture(dir / "at5s.png"), noise_picture(640, 480, 3));
}

TEST_F(Failures, NoFontDrawsTheClockInTheDefaultFont) {
    write_picture(dir / "desktop.png", noise_picture(640, 480, 3));
    const RunResult r = saver({"--fail", "CreateFontIndirect", "--shot", "250:" + (dir / "tick.png").string(),
                               "--stop-after", "300"});
    // 124 is the code of a run cut off by --stop-after: the saver was still going at 300 ms, after
    // the shot at 250.
    EXPECT_EQ(r.exit_code, 124) << r.err;
    auto tick = read_picture(dir / "tick.png");
    ASSERT_TRUE(tick);
    EXPECT_TRUE(all_black_but_text(*tick));
}

TEST_F(Failures, NoWindowOrNoClassEndsAtOnce) {
    write_picture(dir / "desktop.png", noise_picture(64, 48, 3));
    for (const char* call : {"CreateWindowEx", "RegisterClass"}) {
        // The stop at 10000 ms is only a ceiling. A saver that ran on without its window would
        // reach it and give 124 instead of 0.
        const RunResult r = saver({"--screen", "64x48", "--fail", call, "--stop-after", "10000"});
        EXPECT_EQ(r.exit_code, 0) << call << r.err;
    }
}

TEST_F(Failures, NoHelpMessageStillRunsTheSaver) {
    write_picture(dir / "desktop.png", noise_picture(64, 48, 3));
    // Esc is what ends this run, so exit code 0 also shows that input still works with both calls
    // failing.
    write_file(dir / "events", "500 key Esc\n");
    const RunResult r = saver({"--screen", "64x48", "--fail", "RegisterWindowMessage", "--fail", "MakeProcInstance",
                               "--events", (dir / "events").string()});
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

TEST(DamagedSettings, AreReadAsDefaults) {
    // The length is spelled out because the first byte is zero: built from the bare literal, the
    // string would be empty.
    const std::string garbage("\x00\xff\xfe[\x01=\x02\n\x00\x00Speed\x00=1\r\r\n", 22);
    // In order: binary bytes, a line of 1 MiB ahead of the section, CRLF line ends with no newline
    // at the end, and a section header never closed followed by a font name of 5000 letters.
    const std::string cases[] = {
        garbage,
        std::string(1 << 20, 'x') + "\n[Screen Saver.Olvenar]\nintroType=-3",
        "[Screen Saver.Olvenar]\r\nintroType=-3\r\n[Screen Saver.Olvenar Dad4]\r\nSpeed=250\r\nFontHeight=-30",
        "[Screen Saver.Olvenar Dad4\nSpeed=abc\nFontFaceName=" + std::string(5000, 'Q') + "\n",
    };
    // Each case gets a new folder, so what one run writes can't reach the next.
    for (const std::string& bytes : cases) {
        TempDir dir;
        write_file(dir / "control.ini", bytes);
        // The stop lies 100 ms after the shot, so a run that ends early shows up as a code other
        // than 124.
        const RunResult r = run_headless({"--screen", "200x150", "--profile-dir", dir.path().string(), "--shot",
                                          "2000:" + (dir / "shot.png").string(), "--stop-after", "2100", "/s"});
        EXPECT_EQ(r.exit_code, 124) << r.err;
        EXPECT_TRUE(read_picture(dir / "shot.png"));
        // The saver's one write (the intro choice) keeps every byte that was there.
        const std::string after = read_file(dir / "control.ini");
        // Only the first bytes.size() bytes are compared, which lets the saver append its line. A
        // file that got shorter fails as well.
        EXPECT_EQ(after.substr(0, bytes.size()), bytes);
    }
}

// The saver's one write (the intro choice, on the first tick) into a file it must not or
// cannot write: the file stays, and the user reads one line that names it and says why.
TEST(FailedWrites, AreToldInOneLineWithoutTheContent) {
    // There is no introType here, which is what makes the saver try to write its choice. The
    // password line is bait: the message must not quote any of the file.
    const std::string ini = "[ScreenSaver]\nPassword=SECRETWORD\n";
    // Lambdas without captures turn into plain function pointers, so each row can carry its own
    // way of making the file. Only the read-only row uses the text it is handed.
    struct Case {
        const char* what;
        void (*make)(const std::filesystem::path& file, const std::string& ini);
        const char* says;
    };
    const Case cases[] = {
        {"read-only", [](const std::filesystem::path& f, const std::string& b) {
             // The text has to go in before the mode is changed, as an ordinary user can't open a
             // 0444 file for writing.
             write_file(f, b);
             ::chmod(f.c_str(), 0444);
         }, "read-only"},
        {"a folder", [](const std::filesystem::path& f, const std::string&) { std::filesystem::create_directory(f); },
         "not a plain file"},
        {"a link loop", [](const std::filesystem::path& f, const std::string&) { std::filesystem::create_symlink(f, f); },
         "symbolic links"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        c.make(dir / "control.ini", ini);
        const RunResult r = run_headless(
            {"--screen", "64x48", "--profile-dir", dir.path().string(), "--stop-after", "600", "/s"});
        // The failed write must not end the saver: it runs on until the stop at 600 ms.
        EXPECT_EQ(r.exit_code, 124) << r.err;
        // One newline in the whole error output means one message for the run, not one per tick.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find((dir / "control.ini").string()), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("SECRET"), std::string::npos) << r.err;
        // The other two cases leave a folder and a link to itself, which have no text to compare.
        if (std::string(c.what) == "read-only") {
            EXPECT_EQ(read_file(dir / "control.ini"), ini);
        }
    }
}

// args holds an option and its value. Both must be there, because the failure message below reads
// args[1].
struct BadOption {
    std::vector<std::string> args;
    const char* says;  // part of the one-line message
};

TEST(DriverOptions, BadOnesGiveExitTwoAndOneClearLine) {
    TempDir dir;
    write_file(dir / "bad-script", "0 move 1 2\n# fine\n100 jump 3\n");
    write_file(dir / "not-a-picture.png", "this is text");
    const BadOption cases[] = {
        {{"--screen", "640"}, "--screen"},
        {{"--screen", "0x480"}, "--screen"},
        {{"--start", "2026-13-01T00:00:00"}, "--start"},
        {{"--start", "yesterday"}, "--start"},
        {{"--shot", "abc:x.png"}, "--shot"},
        {{"--shot", "100"}, "--shot"},
        {{"--stop-after", "-5"}, "--stop-after"},
        {{"--fail", "NoSuchCall"}, "NoSuchCall"},
        {{"--events", (dir / "bad-script").string()}, "line 3"},
        {{"--events", (dir / "missing").string()}, "missing"},
        {{"--desktop", (dir / "not-a-picture.png").string()}, "not-a-picture.png"},
        {{"--bogus", "1"}, "--bogus"},
        {{"--events", (dir / "huge-key").string()}, "unknown key 'F99999999999'"},
        {{"--events", "/dev/zero"}, "not a file"},
        {{"--events", dir.path().string()}, "not a file"},
        {{"--events", (dir / "too-big").string()}, "over 16 MiB"},
        {{"--shots", std::string(5000, 'd')}, "File name too long"},
        {{"--shots", (dir / "not-a-picture.png").string()}, "not a folder"},
    };
    // The table above holds only paths, so these two files may be written after it, but they must
    // exist before the loop starts the driver.
    write_file(dir / "huge-key", "0 key F99999999999\n");
    // 16777217 bytes, one more than 16 MiB, so the limit is tested right at its edge.
    write_file(dir / "too-big", std::string((16 << 20) + 1, '#'));
    for (const BadOption& c : cases) {
        std::vector<std::string> args = {"--profile-dir", (dir / "profile").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("/s");
        const RunResult r = run_headless(args);
        // The value is cut to 40 characters so that the folder name of 5000 letters doesn't flood
        // the test log.
        EXPECT_EQ(r.exit_code, 2) << c.args[0] << " " << c.args[1].substr(0, 40);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // rfind from position 0 can match only at the start, so this asks whether the text begins
        // with the driver's name.
        EXPECT_EQ(r.err.rfind("olvenar-headless: ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // This case stays out of the table because the loop puts "/s" after the arguments, and
    // --screen would then be followed by a word.
    const RunResult r = run_headless({"--screen"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("needs a value"), std::string::npos) << r.err;
}

// Opening a FIFO for reading normally blocks until a writer comes, and run waits for its child
// without a time limit, so a driver that blocked would hang the whole test program.
TEST(DriverOptions, AFifoScriptDoesNotHang) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // No writer: an empty script, and the run goes on to its end.
    const RunResult r = run_headless({"--profile-dir", (dir / "profile").string(), "--events",
                                      (dir / "fifo").string(), "--stop-after", "100", "/s"});
    EXPECT_EQ(r.exit_code, 124) << r.err;
    struct stat st {};
    ASSERT_EQ(::stat((dir / "profile").c_str(), &st), 0);
    // The mask drops the file type but keeps the setuid, setgid and sticky bits, so those must be
    // clear as well.
    EXPECT_EQ(st.st_mode & 07777, 0700u) << "the profile folder the driver makes is the user's alone";
}

}  // namespace
}  // namespace e2e
