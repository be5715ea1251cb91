// The desktop's resolution on a real X server: the saver follows Xft.dpi, and OLVENAR_DPI
// overrides it. Seen in the size of the clock's default font.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "backend/x11/x11_dpi.h"
#include "child_process.h"
#include "eventually.h"
#include "saver_env.h"
#include "x_client.h"
#include "x_server.h"

namespace display_test {
namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// From the topmost to the bottommost row that is not black.
int ink_height(const Picture& shot) {
    int top = shot.height, bottom = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (shot.at(x, y) != 0) {
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
    return std::max(0, bottom - top);
}

TEST(XftDpi, ReadsTheLastUsableSetting) {
    const struct {
        const char* resources;
        std::optional<int> dpi;
    } cases[] = {
        {"Xft.dpi:\t192\n", 192},
        {"Xft.antialias:\t1\nXft.dpi: 96.0\nXft.hinting:\t1\n", 96},
        {"Xft.dpi:\t144\nXft.dpi:\t120\n", 120},
        {"Xft.dpi:\t143.6", 144},
        {"Xft.dpi:\tabc\n", std::nullopt},
        {"Xft.dpi:\t96 dpi\n", std::nullopt},
        {"Xft.dpi:\t5000\n", std::nullopt},
        {"Xft.dpix:\t120\n", std::nullopt},
        {"*dpi:\t120\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(plat::xft_dpi(c.resources), c.dpi) << c.resources;
}

TEST(MonitorDpi, GoesInTheDesktopsSteps) {
    const struct {
        int pixels, millimetres, dpi;
    } cases[] = {
        {1080, 286, 96},   // 24" 1080p: 96
        {1080, 264, 96},   // 104 measured
        {900, 238, 96},    // Xvfb's 100
        {768, 300, 96},    // 65: large old screens stay at the classic size
        {2160, 336, 168},  // 27" 4K: 163
        {2160, 293, 192},  // 24" 4K: 187
        {2160, 194, 288},  // 15.6" 4K laptop: 283
        {1080, 0, 96},     // no size reported
        {1080, 5, 96},     // a size no monitor has
    };
    for (const auto& c : cases) EXPECT_EQ(plat::monitor_dpi(c.pixels, c.millimetres), c.dpi) << c.pixels << "/" << c.millimetres;
}

class DesktopDpi : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(find_on_path("xrdb")) << "xrdb is not installed (scripts/install-deps.sh installs it)";
        ASSERT_EQ(start_display(dir_, kWidth, kHeight, server_, x_), "");
        x_->set_root_colour(0);
        make_saver_dirs(dir_);
        // The first tick clears the screen and draws one time, the next one 2 s later.
        std::ofstream(dir_ / "config" / "olvenar" / "control.ini") << settings(-3, 2000);
    }

    void set_xft_dpi(int dpi) {
        std::ofstream(dir_ / "resources") << "Xft.dpi:\t" << dpi << "\n";
        ASSERT_EQ(run_to_end("xrdb", {"-nocpp", "-merge", (dir_ / "resources").string()},
                             {{"DISPLAY", server_->display()}}),
                  0);
    }

    // The height of the ink of the first time the saver draws.
    int clock_height(const Environment& extra = {}) {
        Environment env = saver_environment(dir_, server_->display());
        for (const auto& [name, value] : extra) env[name] = value;
        ChildProcess saver(OLVENAR_BIN, {"/s"}, env, dir_ / "saver.err");
        eventually([&] { return ink_height(x_->screenshot()) > 0; }, 20s);
        std::this_thread::sleep_for(300ms);  // the tick's upload is complete
        const int height = ink_height(x_->screenshot());
        saver.signal(SIGTERM);
        EXPECT_EQ(saver.wait_for_exit(20s), 0) << saver.err();
        return height;
    }

    TempDir dir_;
    std::unique_ptr<XServer> server_;
    std::unique_ptr<XClient> x_;
};

TEST_F(DesktopDpi, FollowsXftDpiUnlessOlvenarDpiSaysOtherwise) {
    set_xft_dpi(96);
    const int at96 = clock_height();
    ASSERT_GT(at96, 4);
    set_xft_dpi(192);
    EXPECT_NEAR(clock_height(), 2 * at96, 2);
    EXPECT_EQ(clock_height({{"OLVENAR_DPI", "96"}}), at96);
}

}  // namespace
}  // namespace display_test
