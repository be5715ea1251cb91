// The headless driver's own manners: help and version, an option it does not know, and a
// run without a stop time that ends once no input can come, naming what waited for it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "harness.h"

namespace e2e {
namespace {

struct Answer {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// The driver run with its standard output read too.
Answer ask(const TempDir& dir, const std::vector<std::string>& args) {
    std::string command = std::string("'") + OLVENAR_HEADLESS + "'";
    for (const std::string& a : args) command += " '" + a + "'";
    command += " 2>'" + (dir / "err").string() + "' </dev/null";
    Answer answer;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) answer.out.append(buffer, n);
        const int status = ::pclose(pipe);
        answer.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    answer.err = read_file(dir / "err");
    return answer;
}

TEST(DriverOptions, HelpVersionAndUnknownOptions) {
    const TempDir dir;
    const std::string usage = "Usage: olvenar-headless [OPTIONS] [--] [COMMAND LINE ...]\n";
    const std::string unknown = "olvenar-headless: unknown option --bogus (--help lists the options)\n";
    struct Case {
        std::vector<std::string> args;
        int exit_code;
        std::string out;  // how standard output starts
        std::string err;
    };
    const Case cases[] = {
        {{"--help"}, 0, usage, ""},
        {{"-h"}, 0, usage, ""},
        {{"--screen", "64x48", "--help", "/s"}, 0, usage, ""},
        {{"--version"}, 0, "olvenar-headless (Olvenar: Dad 4) " OLVENAR_VERSION "\n", ""},
        // Not taken for an option with a value, whatever follows it.
        {{"--bogus"}, 2, "", unknown},
        {{"--bogus", "/s"}, 2, "", unknown},
        {{"--bogus", "--stop-after", "10"}, 2, "", unknown},
        // After --, the program's command line: anything else than /s opens the settings.
        {{"--stop-after", "10", "--", "--bogus"}, 124, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
        std::vector<std::string> args{"--profile-dir", (dir / "profile").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Answer a = ask(dir, args);
        EXPECT_EQ(a.exit_code, c.exit_code) << a.err;
        EXPECT_EQ(a.out.substr(0, c.out.size()), c.out);
        if (c.out.empty()) {
            EXPECT_EQ(a.out, "");
        }
        EXPECT_EQ(a.err, c.err);
    }
    // The usage names every option the driver takes.
    const Answer help = ask(dir, {"--help"});
    for (const char* option : {"--screen", "--start", "--desktop", "--profile-dir", "--events", "--shot ", "--shots",
                               "--stop-after", "--fail", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

// Without --stop-after, once the script is used up and no picture is due, the run ends at the
// program's next wait with 124 and one line that says what waits: the timers (the clock's
// ticks, the caret's blinking) never end the program by themselves.
TEST(DriverEnd, ARunWithoutAStopTimeEndsOnceNoInputCanCome) {
    const std::string waits = "olvenar-headless: the program waits for input that the script never gives ";
    struct Case {
        const char* what;
        std::string ini;
        std::string script;  // none when empty
        bool shot_at_5s;
        std::vector<std::string> words;
        int exit_code;
        std::string err;
    };
    const Case cases[] = {
        {"the saver, no script", "", "", false, {"/s"}, 124, waits + "(at 0 ms, in the window that covers the screen)\n"},
        {"the settings, no script", "", "", false, {}, 124, waits + "(at 0 ms, in the window 'Olvenar: Dad 4')\n"},
        {"a password dialog the script leaves waiting", "[Screen Saver.Olvenar Dad4]\nPWProtected=1\n",
         "1000 key Space\n", false, {"/s"}, 124, waits + "(at 1000 ms, in the window 'OLVENAR: DAD 4')\n"},
        // The dialog in front is named, not the settings under it.
        {"the font dialog over the settings", "", "1000 key Alt+F\n", false, {}, 124,
         waits + "(at 1000 ms, in the window 'Schriftart')\n"},
        // The ticks take the clock on to the picture, and the first one after it ends the run.
        {"a picture due later", "", "", true, {"/s"}, 124, waits + "(at 5250 ms, in the window that covers the screen)\n"},
        {"a script that ends the saver", "", "500 key Space\n", false, {"/s"}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDir dir;
        write_file(dir / "control.ini", "[Screen Saver.Olvenar]\nintroType=-3\n" + c.ini);
        std::vector<std::string> args{"--screen", "160x120", "--profile-dir", dir.path().string()};
        if (!c.script.empty()) {
            write_file(dir / "events", c.script);
            args.insert(args.end(), {"--events", (dir / "events").string()});
        }
        if (c.shot_at_5s) args.insert(args.end(), {"--shot", "5000:" + (dir / "at5s.png").string()});
        args.push_back("--");
        args.insert(args.end(), c.words.begin(), c.words.end());
        const RunResult r = run_headless(args);
        EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
        EXPECT_EQ(r.err, c.err);
        if (c.shot_at_5s) {
            EXPECT_TRUE(read_picture(dir / "at5s.png"));
        }
    }
}

constexpr std::uint32_t kExclamationYellow = 0xFFFF00;
constexpr std::uint32_t kHandRed = 0xFF0000;

int pixels_of(const Picture& p, std::uint32_t rgb) {
    int n = 0;
    for (std::uint32_t px : p.pixels) n += px == rgb;
    return n;
}

// A control.ini that is there but cannot be read: the settings dialog says so once in a box
// before it shows the defaults, its OK is refused with a box, and the one
// line on standard error names the file and speaks of no saving.
TEST(UnreadableSettings, TheDialogSaysSoOnceAndItsOkIsRefused) {
    const TempDir dir;
    std::filesystem::create_directory(dir / "profile");
    std::filesystem::create_directory(dir / "profile" / "control.ini");
    write_file(dir / "events", "1000 key Enter\n2000 key Enter\n3000 key Enter\n4000 key Esc\n");
    // A desktop of one grey, without the yellow and red of the built-in one.
    write_picture(dir / "desktop.png", Picture{480, 360, std::vector<std::uint32_t>(480 * 360, 0x808080)});
    std::vector<std::string> args{"--screen", "480x360", "--desktop", (dir / "desktop.png").string(),
                                  "--profile-dir", (dir / "profile").string(), "--events", (dir / "events").string()};
    for (const char* at : {"500", "1500", "2500", "3500"})
        args.insert(args.end(), {"--shot", std::string(at) + ":" + (dir / (std::string(at) + ".png")).string()});
    const RunResult r = run_headless(args);
    EXPECT_EQ(r.exit_code, 1) << "the dialog ran and was cancelled: " << r.err;
    EXPECT_EQ(r.err, "olvenar-headless: cannot read the settings, so the defaults apply: " +
                         (dir / "profile" / "control.ini").string() + ": not a plain file\n");
    const auto box = read_picture(dir / "500.png");
    const auto dialog = read_picture(dir / "1500.png");
    const auto refused = read_picture(dir / "2500.png");
    const auto again = read_picture(dir / "3500.png");
    ASSERT_TRUE(box && dialog && refused && again);
    EXPECT_GT(pixels_of(*box, kExclamationYellow), 0) << "no box with its exclamation mark";
    EXPECT_EQ(pixels_of(*dialog, kExclamationYellow), 0) << "the box is still there";
    EXPECT_GT(pixels_of(*refused, kHandRed), 0) << "OK was not refused with a box";
    EXPECT_EQ(pixels_of(*again, kExclamationYellow) + pixels_of(*again, kHandRed), 0) << "a box came again";
}

}  // namespace
}  // namespace e2e
