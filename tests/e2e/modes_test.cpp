// The command line chooses the mode: the whole line, letter case ignored.
#include <gtest/gtest.h>

#include "harness.h"

namespace e2e {
namespace {

struct ModeCase {
    std::vector<std::string> words;
    bool saver;
};

TEST(Modes, OnlyTheSaverSwitchesAloneRunTheSaver) {
    const ModeCase cases[] = {
        {{"/s"}, true},      {{"/S"}, true},     {{"-s"}, true},     {{"-S"}, true},   {{"s"}, true},
        {{"S"}, true},       {{"/s", "x"}, false}, {{"/s "}, false}, {{"/s:1"}, false}, {{"/c"}, false},
        {{"C"}, false},      {{"-c"}, false},    {{"c"}, false},     {{"/c", "1"}, false}, {{}, false},
        {{"/p", "123"}, false}, {{"x"}, false},
    };
    for (const ModeCase& c : cases) {
        TempDir dir;
        write_file(dir / "control.ini", "[Screen Saver.Olvenar]\nintroType=-3\n");
        // Esc ends the saver with 0, and cancels the configure dialog, which ends with 1.
        write_file(dir / "events", "500 key Esc\n");
        std::vector<std::string> args = {"--profile-dir", dir.path().string(), "--events", (dir / "events").string(),
                                         "--stop-after", "1000", "--"};
        args.insert(args.end(), c.words.begin(), c.words.end());
        const RunResult r = run_headless(args);
        const std::string line = c.words.empty() ? "(empty)" : c.words[0];
        EXPECT_EQ(r.exit_code, c.saver ? 0 : 1) << line;
    }
}

}  // namespace
}  // namespace e2e
