// `olvenar /s` on a Wayland session with the lock protocol: the compositor keeps the session
// locked from the saver's start until its own rule of the end, through faults of the saver.
#include <signal.h>

#include <algorithm>
#include <fstream>

#include "session.h"

namespace wayland_test {
namespace {

// "geheim", upper-cased and scrambled as the collection stores it.
const std::string kProtected = "PWProtected=1\n[ScreenSaver]\nPassword=C..Olb\n";

// The saver's own process under its supervisor.
pid_t saver_of(pid_t supervisor) {
    std::ifstream children("/proc/" + std::to_string(supervisor) + "/task/" + std::to_string(supervisor) + "/children");
    pid_t pid = 0;
    children >> pid;
    return pid;
}

class SaverLock : public Session {
protected:
    // What the saver is started with: the test's own profile, with no intro on the desktop's
    // picture, so that a frame that shows it is the desktop's own.
    display_test::Environment saver_environment(const std::string& saver_settings) {
        display_test::make_saver_dirs(dir_);
        std::ofstream(dir_ / "config" / "olvenar" / "control.ini")
            << "[Screen Saver.Olvenar]\nintroType=-2\n[Screen Saver.Olvenar Dad4]\n" << saver_settings;
        auto env = compositor_->environment();
        env["XDG_CONFIG_HOME"] = (dir_ / "config").string();
        env["XDG_CACHE_HOME"] = (dir_ / "cache").string();
        return env;
    }
    // The saver, up and locking every output.
    std::unique_ptr<ChildProcess> start_saver(const std::string& saver_settings) {
        const auto env = saver_environment(saver_settings);
        auto saver = std::make_unique<ChildProcess>(OLVENAR_BIN, std::vector<std::string>{"/s"}, env, dir_ / "saver.err");
        EXPECT_TRUE(eventually([&] { return nothing_of_the_desktop(client_->screenshots()); }, kStartUp)) << saver->err();
        return saver;
    }
    // Keys until the password dialog shows: after a fault the new saver takes a moment.
    bool bring_dialog() {
        return eventually(
            [&] {
                client_->key("a");
                return eventually([&] { return navy_rows() > 10; }, 300ms);
            },
            kStartUp);
    }
    int navy_rows() {
        int rows = 0;
        for (const Picture& shot : client_->screenshots()) rows += display_test::navy_rows(shot, 100);
        return rows;
    }
    bool opened_as_before() {
        return eventually([&] { return client_->screenshots() == before_; }, kStartUp);
    }
};

TEST_F(SaverLock, UnprotectedTheFirstKeyUnlocksAndNoKeyReachesTheDesktop) {
    start_locking_session();
    if (IsSkipped() || HasFatalFailure()) return;
    const auto saver = start_saver("");
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(toggle_desktop());
    client_->key("Return");
    ASSERT_EQ(saver->wait_for_exit(kStartUp), 0) << saver->err();
    EXPECT_FALSE(binding_ran()) << "the compositor's own binding ran under the lock";
    EXPECT_EQ(keys_logged(), 0) << "a key reached the desktop";
    ASSERT_TRUE(toggle_desktop());
    EXPECT_TRUE(opened_as_before());
}

// The 3-pixel rule from the pointer's first place on the lock, where the compositor first
// tells the saver of it (its first move there): 3 pixels from that keep it, 4 end it.
TEST_F(SaverLock, UnprotectedAFourPixelMoveUnlocks) {
    start_locking_session();
    if (IsSkipped() || HasFatalFailure()) return;
    client_->move_to(400, 300);
    const auto saver = start_saver("");
    ASSERT_FALSE(HasFailure());
    client_->move_by(0, 1);
    client_->move_by(3, 0);
    EXPECT_FALSE(saver->wait_for_exit(1500ms)) << "a move of 3 pixels ended it: " << saver->err();
    client_->move_by(1, 0);
    ASSERT_EQ(saver->wait_for_exit(kStartUp), 0) << saver->err();
    EXPECT_TRUE(opened_as_before());
}

TEST_F(SaverLock, AnOutputAddedDuringTheLockIsCoveredAndOneRemovedIsDropped) {
    start_locking_session();
    if (IsSkipped() || HasFatalFailure()) return;
    const auto saver = start_saver("");
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(compositor_->swaymsg({"create_output"}), 0);
    ASSERT_TRUE(eventually([&] { return client_->outputs().size() == 3; }, kStartUp));
    const Output added = client_->outputs().back();
    // The compositor's own colour for an output without a lock surface is red.
    ASSERT_TRUE(eventually(
        [&] {
            const auto shot = client_->screenshot(added);
            return shot && display_test::pixels_of(*shot, 0xFF0000) == 0 && display_test::pixels_of(*shot, 0) > shot->width * shot->height / 2;
        },
        kStartUp))
        << "the new output " << added.name << " is not covered";
    ASSERT_EQ(compositor_->swaymsg({"output", added.name, "unplug"}), 0);
    ASSERT_TRUE(eventually([&] { return client_->outputs().size() == 2; }, kStartUp));
    ASSERT_TRUE(saver->running()) << saver->err();
    EXPECT_TRUE(nothing_of_the_desktop(client_->screenshots()));
    client_->key("Return");
    EXPECT_EQ(saver->wait_for_exit(kStartUp), 0) << saver->err();
}

TEST_F(SaverLock, SwayidleStartsItAfterItsTimeout) {
    if (!display_test::find_on_path("swayidle")) GTEST_SKIP() << "swayidle not found";
    start_locking_session();
    if (IsSkipped() || HasFatalFailure()) return;
    ChildProcess idle("swayidle", {"-w", "timeout", "1", std::string(OLVENAR_BIN) + " /s"}, saver_environment(""), dir_ / "swayidle.err");
    ASSERT_TRUE(eventually([&] { return nothing_of_the_desktop(client_->screenshots()); }, kStartUp)) << "swayidle: " << idle.err();
    client_->key("Return");
    EXPECT_TRUE(opened_as_before()) << idle.err();
}

TEST_F(SaverLock, ProtectedFaultsLeaveItLockedUntilTheRightPassword) {
    start_locking_session();
    if (IsSkipped() || HasFatalFailure()) return;
    const auto saver = start_saver(kProtected);
    ASSERT_FALSE(HasFailure());
    Watcher watcher(compositor_->socket(), before_);
    watcher.forbid_the_picture();
    ASSERT_TRUE(toggle_desktop());
    ASSERT_TRUE(bring_dialog()) << saver->err();
    client_->type("falsch");
    client_->key("Return");
    // The wrong password's message, then the saver again.
    client_->key("Return");
    for (const int fault : {SIGKILL, SIGSEGV, SIGSTOP}) {
        const pid_t first = saver_of(saver->pid());
        ASSERT_GT(first, 0);
        ::kill(first, fault);
        ASSERT_TRUE(eventually([&] { return saver_of(saver->pid()) > 0 && saver_of(saver->pid()) != first; }, kStartUp))
            << "signal " << fault << ": " << saver->err();
        ASSERT_TRUE(saver->running()) << saver->err();
    }
    ASSERT_TRUE(bring_dialog()) << saver->err();
    watcher.stop();
    EXPECT_EQ(watcher.seen(), 0) << "the desktop showed, " << watcher.first_seen() << " of " << watcher.reads();
    client_->type("geheim");
    client_->key("Return");
    ASSERT_EQ(saver->wait_for_exit(kStartUp), 0) << saver->err();
    EXPECT_EQ(keys_logged(), 0) << "a key reached the desktop";
    ASSERT_TRUE(toggle_desktop());
    EXPECT_TRUE(opened_as_before());
}

// Where the compositor offers no lock but the layer shell (Debian 12's sway 1.7): protected,
// one line and no saver; unprotected, an overlay on every output that takes the keys and
// ends on the first.
TEST_F(SaverLock, WithoutTheLockProtectedRefusesAndUnprotectedCoversWithAnOverlay) {
    start_session();
    if (HasFatalFailure()) return;
    if (client_->offers("ext_session_lock_manager_v1") || !client_->offers("zwlr_layer_shell_v1"))
        GTEST_SKIP() << "needs a compositor with the layer shell and without the session lock (Debian 12's sway 1.7)";
    {
        ChildProcess refused(OLVENAR_BIN, {"/s"}, saver_environment(kProtected), dir_ / "refused.err");
        EXPECT_EQ(refused.wait_for_exit(kStartUp), 1);
        EXPECT_NE(refused.err().find("offers no session lock to other programs"), std::string::npos) << refused.err();
        EXPECT_EQ(std::count(refused.err().begin(), refused.err().end(), '\n'), 1) << refused.err();
    }
    const auto saver = start_saver("");
    ASSERT_FALSE(HasFailure());
    client_->key("Return");
    ASSERT_EQ(saver->wait_for_exit(kStartUp), 0) << saver->err();
    EXPECT_EQ(keys_logged(), 0) << "a key reached the desktop";
    EXPECT_TRUE(opened_as_before());
}

}  // namespace
}  // namespace wayland_test
