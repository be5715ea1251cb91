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
        {{"C"}, false},      {{}, false},        {{"/p", "123"}, false},
    };
    for (const ModeCase& c : cases) {
        TempDir dir;
        write_file(dir / "control.ini", "[Screen Saver.Olvenar]\nintroType=-3\n");
        std::vector<std::string> args = {"--screen", "64x48", "--profile-dir", dir.path().string(), "--stop-after",
                                         "1000", "--"};
        args.insert(args.end(), c.words.begin(), c.words.end());
        const RunResult r = run_headless(args);
        const std::string line = c.words.empty() ? "(empty)" : c.words[0];
        if (c.saver) {
            EXPECT_EQ(r.exit_code, 124) << line << ": the saver runs until the stop";
        } else {
            EXPECT_NE(r.exit_code, 124) << line << ": configure mode, no saver";
        }
    }
}

}  // namespace
}  // namespace e2e
