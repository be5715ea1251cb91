// The saver on compositors that offer no session lock: with protection on it says so in one
// line and locks nothing; with protection off it covers every output with the layer shell's
// overlay where there is one (Debian 12's sway 1.7), and says so in one line where not (weston).
#include <signal.h>

#include <algorithm>
#include <fstream>

#include "session.h"

namespace wayland_test {
namespace {

using display_test::kProtected;
using display_test::settings;

constexpr const char* kNoOverlayCompositor = "sway without ext-session-lock (Debian 12's 1.7) not found";

// The saver with these settings in a profile of its own, a client of the compositor only.
std::unique_ptr<ChildProcess> start_saver(const display_test::TempDir& dir, const Compositor& compositor,
                                          const std::string& ini) {
    display_test::make_saver_dirs(dir);
    std::ofstream(dir / "config" / "olvenar" / "control.ini", std::ios::binary) << ini;
    auto env = display_test::saver_environment(dir, "");
    env["WAYLAND_DISPLAY"] = compositor.socket();
    return std::make_unique<ChildProcess>(OLVENAR_BIN, std::vector<std::string>{"/s"}, env, dir / "saver.err");
}

bool one_line(const std::string& text) { return std::count(text.begin(), text.end(), '\n') == 1; }

// Weston has neither the lock nor the layer shell: one line and exit 1, with protection on
// and off.
TEST(NoSessionLock, WestonRefusesInOneLine) {
    struct Case {
        const char* name;
        std::string ini;
        const char* told;
    };
    const Case cases[] = {{"protected", settings(-3, 250) + kProtected, "no session lock"},
                          {"unprotected", settings(-3, 250), "layer shell"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        display_test::TempDir dir;
        std::string why;
        const auto weston = Compositor::start_weston(dir, kLeft, why);
        if (!weston) GTEST_SKIP() << "weston not found or not up: " << why;
        const auto client = WaylandClient::connect(weston->socket());
        ASSERT_TRUE(client);
        ASSERT_FALSE(client->offers("ext_session_lock_manager_v1")) << "this weston locks: the test needs another";
        auto saver = start_saver(dir, *weston, c.ini);
        EXPECT_EQ(saver->wait_for_exit(kStartUp), 1) << saver->err();
        EXPECT_TRUE(one_line(saver->err())) << saver->err();
        EXPECT_NE(saver->err().find(c.told), std::string::npos) << saver->err();
    }
}

class OverlaySession : public Session {
protected:
    void SetUp() override {
        const auto version = sway_version();
        if (!version || *version >= std::pair{1, 10}) GTEST_SKIP() << kNoOverlayCompositor;
        start_session();
        if (!HasFatalFailure() && client_->offers("ext_session_lock_manager_v1")) GTEST_SKIP() << kNoOverlayCompositor;
    }
};

TEST_F(OverlaySession, ProtectedRefusesInOneLine) {
    auto saver = start_saver(dir_, *compositor_, settings(-3, 250) + kProtected);
    EXPECT_EQ(saver->wait_for_exit(kStartUp), 1) << saver->err();
    EXPECT_TRUE(one_line(saver->err())) << saver->err();
    EXPECT_NE(saver->err().find("no session lock"), std::string::npos) << saver->err();
    EXPECT_FALSE(desktop_said("loud 2")) << "it took the keyboard all the same";
}

// Unprotected, the overlay covers every output and takes the keyboard from the window behind;
// the first key ends it and reaches no other client. A key that the compositor binds is the
// binding's, above an overlay as anywhere: Return runs sway's and the saver never gets it.
TEST_F(OverlaySession, UnprotectedCoversEveryOutputAndEndsOnTheFirstKey) {
    auto saver = start_saver(dir_, *compositor_, settings(-3, 250));
    ASSERT_TRUE(eventually([&] { return !saver->running() || desktop_hidden(); }, kStartUp)) << saver->err();
    ASSERT_TRUE(saver->running()) << saver->err();
    client_->key("Return");
    ASSERT_TRUE(eventually([&] { return binding_ran(); }, kStartUp));
    client_->key("space");
    EXPECT_EQ(saver->wait_for_exit(kStartUp), 0) << saver->err();
    EXPECT_EQ(keys_logged(), 0) << "a key reached the window behind";
    EXPECT_TRUE(desktop_as_before());
}

}  // namespace
}  // namespace wayland_test
