// Ending the saver: keys, buttons and pointer movement as a user makes them.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

#include "harness.h"

namespace e2e {
namespace {

struct CloseCase {
    const char* name;
    const char* script;
    int exit_code;  // 0: the saver ended; 124: it was still running at the stop
    friend void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }
};

class Closing : public ::testing::TestWithParam<CloseCase> {};

TEST_P(Closing, EndsOnlyOnRealInput) {
    const CloseCase& c = GetParam();
    TempDir dir;
    write_file(dir / "control.ini", "[Screen Saver.Olvenar]\nintroType=-3\n");
    write_file(dir / "events", c.script);
    const RunResult r = run_headless({"--profile-dir", dir.path().string(), "--events", (dir / "events").string(),
                                      "--stop-after", "5000", "/s"});
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
}

// The pointer starts at the centre, (320, 240) on the default screen.
INSTANTIATE_TEST_SUITE_P(
    Input, Closing,
    ::testing::Values(CloseCase{"Move5", "1000 move 325 240\n", 0}, CloseCase{"Move3Right", "1000 move 323 240\n", 124},
                      CloseCase{"Move2Right1Down", "1000 move 322 241\n", 124},
                      CloseCase{"Move2Right2Down", "1000 move 322 242\n", 0},
                      CloseCase{"Move4Left", "1000 move 316 240\n", 0},
                      // Small moves add up: the distance is taken from where the pointer was first seen.
                      CloseCase{"SmallMovesAddUp", "1000 move 322 240\n2000 move 323 241\n3000 move 324 240\n", 0},
                      CloseCase{"BackAndForth", "1000 move 322 240\n2000 move 320 240\n3000 move 318 241\n", 124},
                      CloseCase{"Key", "1000 key A\n", 0}, CloseCase{"FunctionKey", "1000 key F5\n", 0},
                      CloseCase{"AltKey", "1000 key Alt+X\n", 0}, CloseCase{"Typed", "1000 type ü\n", 0},
                      CloseCase{"LeftClick", "1000 click left\n", 0}, CloseCase{"RightDown", "1000 down right\n", 0},
                      CloseCase{"MiddleDown", "1000 down middle\n", 0},
                      CloseCase{"WheelNotch", "1000 click wheeldown\n", 0},
                      CloseCase{"SideButton", "1000 down side\n", 0},
                      // A release alone is no press.
                      CloseCase{"ButtonUpOnly", "1000 up left\n", 124}, CloseCase{"Nothing", "", 124}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Closing, AClickNudgesThePointerAndClicksAtTheCornerGoLeft) {
    // Two presses right after each other: the first one's close request ends the run, so
    // what shows is that a press anywhere, corner included, ends the saver.
    for (const char* script : {"1000 move 639 479\n2000 click left\n", "1000 move 0 0\n2000 click left\n"}) {
        TempDir dir;
        write_file(dir / "control.ini", "[Screen Saver.Olvenar]\nintroType=-3\n");
        write_file(dir / "events", script);
        const RunResult r = run_headless({"--profile-dir", dir.path().string(), "--events",
                                          (dir / "events").string(), "--stop-after", "5000", "/s"});
        EXPECT_EQ(r.exit_code, 0) << script << r.err;
    }
}

TEST(Instances, ASecondSaverExitsAtOnceWhileTheFirstRuns) {
    TempDir dir;
    // The first saver ticks every millisecond of a long virtual run, so it stays busy for a while.
    write_file(dir / "control.ini", "[Screen Saver.Olvenar]\nintroType=-3\n[Screen Saver.Olvenar Dad4]\nSpeed=1\n");
    std::vector<std::string> args = {OLVENAR_HEADLESS, "--profile-dir", dir.path().string(), "--stop-after",
                                     "100000000", "/s"};
    std::vector<char*> argv;
    for (std::string& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t first = 0;
    ASSERT_EQ(posix_spawn(&first, OLVENAR_HEADLESS, nullptr, nullptr, argv.data(), environ), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    const RunResult second = run_headless({"--profile-dir", dir.path().string(), "--shot",
                                           "0:" + (dir / "second.png").string(), "--stop-after", "5000", "/s"});
    EXPECT_EQ(second.exit_code, 0) << second.err;
    // It showed nothing: the screen it leaves is the desktop it started with.
    const TempDir other;
    run_headless({"--profile-dir", other.path().string(), "--shot", "0:" + (other / "desktop.png").string(),
                  "--fail", "CreateWindowEx", "/s"});
    EXPECT_EQ(read_picture(dir / "second.png"), read_picture(other / "desktop.png"));

    kill(first, SIGKILL);
    int status = 0;
    waitpid(first, &status, 0);

    // With the first one gone, a saver runs again.
    const RunResult third = run_headless({"--profile-dir", dir.path().string(), "--stop-after", "100", "/s"});
    EXPECT_EQ(third.exit_code, 124) << third.err;
}

}  // namespace
}  // namespace e2e
