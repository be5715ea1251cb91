// The saver started by the idle watchers people run: xss-lock, on the X server's own idle
// timer, and xautolock.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "child_process.h"
#include "eventually.h"
#include "saver_env.h"
#include "x_client.h"
#include "x_server.h"

// After the tests' own headers: Xlib's macros would change their words.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace display_test {
namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr auto kStartUp = 20s;

// Whether the X server's own screen saver is on, blanking the screen.
bool server_blanking(const std::string& display_name) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (!display) return false;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    const bool on = info && XScreenSaverQueryInfo(display, DefaultRootWindow(display), info) && info->state == ScreenSaverOn;
    XFree(info);
    XCloseDisplay(display);
    return on;
}

std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string text;
    std::getline(in, text);
    return text;
}

class IdleStart : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"xss-lock", "xset", "xdotool"})
            ASSERT_TRUE(find_on_path(tool)) << tool << " is not installed (scripts/install-deps.sh installs it)";
        ASSERT_EQ(start_display(dir_, kWidth, kHeight, server_, x_), "");
        x_->set_root_picture(desktop_);
        make_saver_dirs(dir_);
        std::ofstream(dir_ / "config" / "olvenar" / "control.ini") << settings(-3, 250);
        env_ = saver_environment(dir_, server_->display());
    }

    void TearDown() override {
        if (const std::string pid = read_file(dir_ / "saver.pid"); !pid.empty()) ::kill(std::stoi(pid), SIGTERM);
    }

    // The locker command: the saver, which tells its process id and, at its end, its exit code.
    std::string locker() const {
        return "echo $$ > " + (dir_ / "saver.pid").string() + "; " + OLVENAR_BIN + " /s; echo $? > " +
               (dir_ / "saver.exit").string();
    }

    // xautolock has a window of its own on the screen.
    bool saver_window() {
        const auto windows = x_->viewable_windows();
        return std::any_of(windows.begin(), windows.end(), [](const TopWindow& w) {
            return w.override_redirect && w.width == kWidth && w.height == kHeight;
        });
    }

    bool saver_up() {
        return std::filesystem::exists(dir_ / "saver.pid") && saver_window() && x_->keyboard_held_elsewhere();
    }

    // Ends the saver by a key, as the user would, and tells its exit code.
    std::string end_by_key() {
        EXPECT_EQ(run_to_end("xdotool", {"key", "space"}, {{"DISPLAY", server_->display()}}), 0);
        eventually([&] { return std::filesystem::exists(dir_ / "saver.exit"); }, kStartUp);
        return read_file(dir_ / "saver.exit");
    }

    TempDir dir_;
    const Picture desktop_ = test_pattern(kWidth, kHeight);
    std::unique_ptr<XServer> server_;
    std::unique_ptr<XClient> x_;
    Environment env_;
};

TEST_F(IdleStart, XssLockStartsTheSaverAfterTheIdleTimeAndAKeyEndsIt) {
    ASSERT_EQ(run_to_end("xset", {"s", "3", "0"}, {{"DISPLAY", server_->display()}}), 0);
    // Without a login manager xss-lock may give up once it has started its locker: only the
    // saver is judged.
    ChildProcess watcher("xss-lock", {"--", "sh", "-c", locker()}, env_, dir_ / "xss-lock.err");
    ASSERT_TRUE(watcher.running() || watcher.wait_for_exit(0ms)) << watcher.err();

    std::this_thread::sleep_for(1500ms);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "saver.pid")) << "the saver came before the idle time";
    EXPECT_TRUE(x_->viewable_windows().empty());

    ASSERT_TRUE(eventually([&] { return saver_up(); }, kStartUp)) << watcher.err();
    // The server's blanking has made way for the saver, which shows the desktop it found.
    EXPECT_FALSE(server_blanking(server_->display()));
    EXPECT_EQ(x_->screenshot(), desktop_);

    EXPECT_EQ(end_by_key(), "0");
    EXPECT_FALSE(saver_window());
}

TEST_F(IdleStart, XautolockStartsTheSaverAsItsLocker) {
    // Debian 12 has it; Debian 13 has no package xautolock.
    if (!find_on_path("xautolock")) GTEST_SKIP() << "xautolock is not installed (package xautolock; not in Debian 13)";
    ChildProcess watcher("xautolock", {"-time", "1", "-locker", locker()}, env_, dir_ / "xautolock.err");
    ASSERT_TRUE(watcher.running()) << watcher.err();
    // Its shortest idle time is a minute; -locknow asks the running one to lock at once, and
    // is lost while that one is still starting.
    ASSERT_TRUE(eventually(
        [&] {
            if (saver_up()) return true;
            if (!std::filesystem::exists(dir_ / "saver.pid"))
                run_to_end("xautolock", {"-locknow"}, {{"DISPLAY", server_->display()}});
            std::this_thread::sleep_for(200ms);
            return false;
        },
        kStartUp))
        << watcher.err();
    EXPECT_EQ(end_by_key(), "0");
    EXPECT_FALSE(saver_window());
    EXPECT_TRUE(watcher.running()) << "xautolock went with its locker";
}

}  // namespace
}  // namespace display_test
