// `olvenar /s` on a Wayland session with the lock protocol: the compositor keeps the session
// locked from the saver's start until its own rule of the end, through faults of the saver.
#include <signal.h>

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
    // The saver, its settings in the test's own profile, up and locking every output.
    std::unique_ptr<ChildProcess> start_saver(const std::string& saver_settings) {
        display_test::make_saver_dirs(dir_);
        std::ofstream(dir_ / "config" / "olvenar" / "control.ini")
            << "[Screen Saver.Olvenar]\nintroType=-2\n[Screen Saver.Olvenar Dad4]\n" << saver_settings;
        auto env = compositor_->environment();
        env["XDG_CONFIG_HOME"] = (dir_ / "config").string();
        env["XDG_CACHE_HOME"] = (dir_ / "cache").string();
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

}  // namespace
}  // namespace wayland_test
