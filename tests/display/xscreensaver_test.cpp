// The saver as a hack of the real xscreensaver daemon (Debian package xscreensaver): listed
// in a generated ~/.xscreensaver, started by -activate, ended by -deactivate. The daemon
// hands its hacks a black window; the clock must not wait behind a minute of intro over it.
#include <gtest/gtest.h>
#include <pwd.h>
#include <grp.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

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

// The saver's processes on the display: the hacks the daemon started (the program may run
// as a binary of another name that olvenar starts, so any olvenar* counts).
std::vector<int> hacks_on(const std::string& display) {
    std::vector<int> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code gone;
        const std::filesystem::path exe = std::filesystem::read_symlink(entry.path() / "exe", gone);
        if (gone || !exe.filename().string().starts_with("olvenar")) continue;
        std::ifstream environ(entry.path() / "environ", std::ios::binary);
        // The daemon hands its hacks the screen's full name, such as :5.0.
        for (std::string var; std::getline(environ, var, '\0');)
            if (var == "DISPLAY=" + display || var == "DISPLAY=" + display + ".0") found.push_back(std::stoi(name));
    }
    return found;
}

// Mostly black with something drawn: the clock on the daemon's black window.
bool clock_shows(XClient& x) {
    const Picture shot = x.screenshot();
    std::size_t black = 0;
    for (std::uint32_t px : shot.pixels) black += (px & 0xFFFFFF) == 0;
    return black > shot.pixels.size() * 9 / 10 && black < shot.pixels.size();
}

// The daemon runs no hacks as root: a root test hands it and its hacks to nobody.
std::vector<std::string> as_unprivileged(std::vector<std::string> command) {
    if (::geteuid() != 0) return command;
    std::vector<std::string> wrapped{"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"};
    wrapped.insert(wrapped.end(), command.begin(), command.end());
    return wrapped;
}

void give_to_nobody(const std::filesystem::path& folder) {
    if (::geteuid() != 0) return;
    const passwd* nobody = ::getpwnam("nobody");
    const group* nogroup = ::getgrnam("nogroup");
    ASSERT_TRUE(nobody && nogroup);
    ASSERT_EQ(::chown(folder.c_str(), nobody->pw_uid, nogroup->gr_gid), 0);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        ASSERT_EQ(::lchown(entry.path().c_str(), nobody->pw_uid, nogroup->gr_gid), 0);
}

TEST(XScreenSaverDaemon, ActivateShowsTheClockAndDeactivateEndsIt) {
    if (!find_on_path("xscreensaver") || !find_on_path("xscreensaver-command"))
        GTEST_SKIP() << "the xscreensaver daemon is not installed (Debian package xscreensaver)";
    const TempDir dir;
    std::filesystem::permissions(dir / "", std::filesystem::perms::owner_all | std::filesystem::perms::group_exec |
                                               std::filesystem::perms::others_exec);
    std::unique_ptr<XServer> server;
    std::unique_ptr<XClient> x;
    ASSERT_EQ(start_display(dir, kWidth, kHeight, server, x), "");
    x->set_root_picture(test_pattern(kWidth, kHeight));

    const std::filesystem::path home = dir / "home";
    std::filesystem::create_directories(home / "config" / "olvenar");
    std::filesystem::create_directories(home / "run");
    std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
    // The file asks for a push intro: over the daemon's black window it would take a minute.
    std::ofstream(home / "config" / "olvenar" / "control.ini") << settings(3, 250);
    // Fading is the daemon's own business and takes seconds; the window it hands over is black either way.
    std::ofstream(home / ".xscreensaver") << "mode: one\nselected: 0\ntimeout: 0:30:00\nlock: False\nfade: False\n"
                                              "unfade: False\nsplash: False\ndpmsEnabled: False\n"
                                              "programs: \"Olvenar: Dad 4\" olvenar -root \\n\n";
    give_to_nobody(home);

    const std::string bin_dir = std::filesystem::path(OLVENAR_BIN).parent_path().string();
    const char* path = std::getenv("PATH");
    Environment env = saver_environment(dir, server->display());
    env["HOME"] = home.string();
    env["PATH"] = bin_dir + ":" + (path ? path : "/usr/bin:/bin");
    env["XDG_CONFIG_HOME"] = (home / "config").string();
    env["XDG_RUNTIME_DIR"] = (home / "run").string();
    env["XDG_CACHE_HOME"] = (home / "cache").string();
    const std::vector<std::string> daemon_command = as_unprivileged({"xscreensaver", "--no-splash", "--verbose"});
    ChildProcess daemon(daemon_command[0], {daemon_command.begin() + 1, daemon_command.end()}, env, dir / "daemon.log");
    ASSERT_TRUE(eventually([&] { return run_to_end("xscreensaver-command", {"-version"}, env) == 0; }, 20s))
        << daemon.err();

    ASSERT_EQ(run_to_end("xscreensaver-command", {"-activate"}, env), 0);
    // Waited for generously: a loaded machine may take seconds to start the hack.
    EXPECT_TRUE(eventually([&] { return !hacks_on(server->display()).empty() && clock_shows(*x); }, 20s))
        << "no clock 20 s after -activate\n" << daemon.err();

    ASSERT_EQ(run_to_end("xscreensaver-command", {"-deactivate"}, env), 0);
    EXPECT_TRUE(eventually([&] { return hacks_on(server->display()).empty(); }, 20s))
        << "the saver still runs 20 s after -deactivate";

    run_to_end("xscreensaver-command", {"-exit"}, env);
    EXPECT_TRUE(daemon.wait_for_exit(10s));
    const std::string log = daemon.err();
    EXPECT_NE(log.find("olvenar"), std::string::npos) << "the daemon never ran the saver:\n" << log;
    EXPECT_EQ(log.find("abnormal"), std::string::npos) << log;
    // The ended run's instance lock went with it.
    EXPECT_TRUE(std::filesystem::is_empty(home / "run"));
}

}  // namespace
}  // namespace display_test
