// The saver on two monitors of different sizes side by side on one wide X screen: it covers
// the whole root window, shows all of the desktop it captured, and places the time across
// both monitors.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>

#include "child_process.h"
#include "eventually.h"
#include "saver_env.h"
#include "x_client.h"
#include "x_server.h"

// After the tests' own headers: Xlib's macros would change their words.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace display_test {
namespace {

using namespace std::chrono_literals;

// A 1600x900 monitor and a 1024x768 one to its right, tops aligned: the root window is
// 2624x900, and the strip below the right monitor lies on no monitor.
constexpr int kWidth = 2624;
constexpr int kHeight = 900;
constexpr int kLeftWidth = 1600;

// What `xrandr --setmonitor` does (whose command line does not take on Xvfb): the left
// monitor takes the screen's one output, the right one has none.
int set_two_monitors(const std::string& display_name) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (!display) return 0;
    const Window root = DefaultRootWindow(display);
    XRRScreenResources* resources = XRRGetScreenResources(display, root);
    const struct {
        const char* name;
        int x, width, height;
        bool output;
    } monitors[] = {{"LEFT", 0, kLeftWidth, kHeight, true}, {"RIGHT", kLeftWidth, 1024, 768, false}};
    for (const auto& m : monitors) {
        XRRMonitorInfo* info = XRRAllocateMonitor(display, m.output && resources && resources->noutput ? 1 : 0);
        info->name = XInternAtom(display, m.name, False);
        info->x = m.x;
        info->width = m.width;
        info->height = m.height;
        info->mwidth = m.width * 254 / 960;  // 96 dpi
        info->mheight = m.height * 254 / 960;
        if (info->noutput) info->outputs[0] = resources->outputs[0];
        XRRSetMonitor(display, root, info);
        XRRFreeMonitors(info);
    }
    if (resources) XRRFreeScreenResources(resources);
    int count = 0;
    XRRMonitorInfo* listed = XRRGetMonitors(display, root, True, &count);
    if (listed) XRRFreeMonitors(listed);
    XCloseDisplay(display);
    return count;
}

class TwoMonitors : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(start_display(dir_, kWidth, kHeight, server_, x_), "");
        ASSERT_EQ(set_two_monitors(server_->display()), 2);
        x_->set_root_picture(desktop_);
        make_saver_dirs(dir_);
    }

    std::unique_ptr<ChildProcess> start_saver(int speed_ms) {
        std::ofstream(dir_ / "config" / "olvenar" / "control.ini") << settings(-3, speed_ms);
        return std::make_unique<ChildProcess>(OLVENAR_BIN, std::vector<std::string>{"/s"},
                                              saver_environment(dir_, server_->display()), dir_ / "saver.err");
    }

    bool covering_window() {
        const auto windows = x_->viewable_windows();
        return windows.size() == 1 && windows[0].x == 0 && windows[0].y == 0 && windows[0].width == kWidth &&
               windows[0].height == kHeight;
    }

    TempDir dir_;
    const Picture desktop_ = test_pattern(kWidth, kHeight);
    std::unique_ptr<XServer> server_;
    std::unique_ptr<XClient> x_;
};

TEST_F(TwoMonitors, TheSaverCoversTheWholeRootWithTheWholeDesktop) {
    auto saver = start_saver(60000);  // no tick while the test looks
    ASSERT_TRUE(eventually([&] { return covering_window() || !saver->running(); }, 20s)) << saver->err();
    ASSERT_TRUE(saver->running()) << saver->err();
    EXPECT_EQ(x_->screenshot(), desktop_);
    saver->signal(SIGTERM);
    EXPECT_EQ(saver->wait_for_exit(20s), 0) << saver->err();
}

TEST_F(TwoMonitors, TheTimeIsPlacedAcrossBothMonitors) {
    auto saver = start_saver(50);
    ASSERT_TRUE(eventually([&] { return covering_window() || !saver->running(); }, 20s)) << saver->err();
    bool left = false, right = false;
    eventually(
        [&] {
            const Picture shot = x_->screenshot();
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    if (shot.at(x, y) != 0 && shot.at(x, y) != desktop_.at(x, y)) (x < kLeftWidth ? left : right) = true;
            return left && right;
        },
        20s);
    EXPECT_TRUE(left);
    EXPECT_TRUE(right);
    saver->signal(SIGTERM);
    EXPECT_EQ(saver->wait_for_exit(20s), 0) << saver->err();
}

// A trial window stands in the middle of the first monitor, not across the two.
TEST_F(TwoMonitors, TheTrialWindowIsCentredOnTheFirstMonitor) {
    std::ofstream(dir_ / "config" / "olvenar" / "control.ini") << settings(-3, 60000);
    Environment env = saver_environment(dir_, server_->display());
    env["OLVENAR_WINDOWED"] = "640x480";
    ChildProcess saver(OLVENAR_BIN, {"/s"}, env, dir_ / "saver.err");
    const auto trial = [&] {
        const auto windows = x_->viewable_windows();
        return windows.size() == 1 && windows[0].width == 640 ? std::optional<TopWindow>(windows[0]) : std::nullopt;
    };
    ASSERT_TRUE(eventually([&] { return trial() || !saver.running(); }, 20s)) << saver.err();
    ASSERT_TRUE(saver.running()) << saver.err();
    EXPECT_EQ(trial()->x, (kLeftWidth - 640) / 2);
    EXPECT_EQ(trial()->y, (kHeight - 480) / 2);
    saver.signal(SIGTERM);
    EXPECT_EQ(saver.wait_for_exit(20s), 0) << saver.err();
}

}  // namespace
}  // namespace display_test
