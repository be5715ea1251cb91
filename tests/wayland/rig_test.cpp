// The rig itself, judged with a locker whose behaviour is known: Debian's swaylock. What the
// saver's tests take for a lock (no frame of the desktop, no key for another client) must
// hold for it, and what they take for open must show once it unlocks.
#include <signal.h>

#include "session.h"

namespace wayland_test {
namespace {

class Rig : public Session {};

TEST_F(Rig, SwaylockHidesTheDesktopAndTakesTheKeys) {
    if (!display_test::find_on_path("swaylock")) GTEST_SKIP() << "swaylock not found";
    start_locking_session();
    if (IsSkipped() || HasFatalFailure()) return;
    client_->key("x");
    ASSERT_TRUE(eventually([&] { return keys_logged() == 1; }, kStartUp)) << "the rig's keys reach no client at all";
    ChildProcess locker("swaylock", {"--color", "203040"}, compositor_->environment(), dir_ / "swaylock.err");
    ASSERT_TRUE(eventually([&] { return nothing_of_the_desktop(client_->screenshots()); }, kStartUp)) << locker.err();
    Watcher watcher(compositor_->socket(), before_);
    watcher.forbid_the_picture();
    ASSERT_TRUE(eventually([&] { return desktop_hidden(); }, kStartUp));
    client_->type("leak");
    client_->key("Return");
    client_->move_by(40, 30);
    client_->click();
    eventually([&] { return watcher.reads() > 20; }, kStartUp);
    watcher.stop();
    EXPECT_EQ(watcher.seen(), 0) << "the desktop showed, " << watcher.first_seen() << " of " << watcher.reads();
    EXPECT_EQ(keys_logged(), 1);
    EXPECT_FALSE(binding_ran());
    ASSERT_TRUE(locker.running()) << locker.err();

    // Open again: the desktop shows its picture as before.
    locker.signal(SIGUSR1);
    ASSERT_EQ(locker.wait_for_exit(kStartUp), 0) << locker.err();
    EXPECT_TRUE(desktop_as_before());
    // Sway gives the keyboard back to a window only once it is clicked.
    client_->click();
    client_->key("x");
    EXPECT_TRUE(eventually([&] { return keys_logged() == 2; }, kStartUp)) << "the desktop has the keyboard again";
}

}  // namespace
}  // namespace wayland_test
