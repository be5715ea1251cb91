// The two GNU options, --help and --version, with and without a display: what they print
// (the usage names the xscreensaver join too), where, and with which exit code; every other
// command line keeps the saver's meaning.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <vector>

#include "child_process.h"
#include "eventually.h"
#include "saver_env.h"
#include "x_client.h"
#include "x_server.h"

namespace display_test {
namespace {

using namespace std::chrono_literals;

constexpr auto kWithin = 20s;
constexpr int kNoDisplay = 69;

enum class Prints { Usage, Version, Nothing };

struct OptionCase {
    std::vector<std::string> args;
    Prints prints;
    int exit_code;  // without a display
};

const OptionCase kCases[] = {
    {{"--help"}, Prints::Usage, 0},
    {{"--version"}, Prints::Version, 0},
    // Only the whole command line counts; the rest is the saver's, which needs a display.
    {{"--help", "/s"}, Prints::Nothing, kNoDisplay},
    {{"--version", "--help"}, Prints::Nothing, kNoDisplay},
    {{"--add-to-xscreensaver", "/s"}, Prints::Nothing, kNoDisplay},
    {{"-h"}, Prints::Nothing, kNoDisplay},
    {{"--bogus"}, Prints::Nothing, kNoDisplay},
    {{"/s"}, Prints::Nothing, kNoDisplay},
    {{}, Prints::Nothing, kNoDisplay},
};

std::string describe(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& a : args) text += (text.empty() ? "" : " ") + a;
    return text.empty() ? "(no arguments)" : text;
}

void expect_printed(Prints prints, const std::string& out, const std::string& what) {
    switch (prints) {
    case Prints::Usage:
        EXPECT_EQ(out.rfind("Usage: olvenar ", 0), 0u) << what << out;
        // The saver's command lines, hack mode, the environment, and the other program.
        for (const char* word : {"/s", "/c", "-h", "-root", "-window-id", "-speed", "-intro", "-font-size",
                                 "XSCREENSAVER_WINDOW", "OLVENAR_WINDOWED", "OLVENAR_DPI", "OLVENAR_HELP_PATH",
                                 "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "olvenar-headless",
                                 "--add-to-xscreensaver", "--remove-from-xscreensaver"})
            EXPECT_NE(out.find(word), std::string::npos) << what << " lacks " << word;
        break;
    case Prints::Version:
        EXPECT_EQ(out, "olvenar (Olvenar: Dad 4) " OLVENAR_VERSION "\n") << what;
        break;
    case Prints::Nothing:
        EXPECT_EQ(out, "") << what;
        break;
    }
}

TEST(GnuOptions, WithoutADisplay) {
    const TempDir dir;
    for (const OptionCase& c : kCases) {
        const std::string what = describe(c.args) + ": ";
        ChildProcess program(OLVENAR_BIN, c.args, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, dir / "err",
                             dir / "out");
        EXPECT_EQ(program.wait_for_exit(kWithin), c.exit_code) << what << program.err();
        expect_printed(c.prints, program.out(), what);
        if (c.prints != Prints::Nothing) {
            EXPECT_EQ(program.err(), "") << what;
        } else {
            // It says where to turn without one: the headless driver, not a script of the sources.
            EXPECT_NE(program.err().find("olvenar-headless"), std::string::npos) << what << program.err();
            EXPECT_EQ(program.err().find("run.sh"), std::string::npos) << what << program.err();
        }
    }
}

TEST(GnuOptions, WithADisplay) {
    const TempDir dir;
    std::unique_ptr<XServer> server;
    std::unique_ptr<XClient> x;
    ASSERT_EQ(start_display(dir, 640, 480, server, x), "");
    make_saver_dirs(dir);
    const Environment env = saver_environment(dir, server->display());
    for (const OptionCase& c : kCases) {
        if (c.prints == Prints::Nothing && c.args != std::vector<std::string>{"-h"} &&
            c.args != std::vector<std::string>{"--bogus"})
            continue;
        const std::string what = describe(c.args) + ": ";
        ChildProcess program(OLVENAR_BIN, c.args, env, dir / "err", dir / "out");
        if (c.prints == Prints::Nothing) {
            // An unknown option opens the settings, as any other command line does.
            EXPECT_TRUE(eventually([&] { return !x->viewable_windows().empty() || !program.running(); }, kWithin))
                << what;
            EXPECT_TRUE(program.running()) << what << program.err();
            EXPECT_EQ(x->viewable_windows().size(), 1u) << what;
            program.signal(SIGTERM);
            EXPECT_TRUE(program.wait_for_exit(kWithin)) << what;
            EXPECT_TRUE(eventually([&] { return x->viewable_windows().empty(); }, kWithin)) << what;
        } else {
            EXPECT_EQ(program.wait_for_exit(kWithin), 0) << what << program.err();
            EXPECT_EQ(program.err(), "") << what;
            EXPECT_TRUE(x->viewable_windows().empty()) << what << "it opened a window";
        }
        expect_printed(c.prints, program.out(), what);
    }
}

}  // namespace
}  // namespace display_test
