// The saver as a hack of the real xscreensaver daemon (Debian package xscreensaver): listed
// in ~/.xscreensaver (by hand, or by olvenar --add-to-xscreensaver), started by -activate,
// ended by -deactivate. The daemon hands its hacks a black window; the clock must not wait
// behind a minute of intro over it.
#include <gtest/gtest.h>
#include <pwd.h>
#include <grp.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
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

// A desktop for the daemon: an X server, a home for it and the saver (given to nobody when
// the test runs as root), the environment they run in, and the daemon once started.
class XScreenSaverDaemon : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<XServer> server;
    std::unique_ptr<XClient> x;
    std::filesystem::path home = dir / "home";
    Environment env;
    std::unique_ptr<ChildProcess> daemon;

    void SetUp() override {
        if (!find_on_path("xscreensaver") || !find_on_path("xscreensaver-command"))
            GTEST_SKIP() << "the xscreensaver daemon is not installed (Debian package xscreensaver)";
        std::filesystem::permissions(dir / "", std::filesystem::perms::owner_all |
                                                   std::filesystem::perms::group_exec |
                                                   std::filesystem::perms::others_exec);
        ASSERT_EQ(start_display(dir, kWidth, kHeight, server, x), "");
        x->set_root_picture(test_pattern(kWidth, kHeight));
        std::filesystem::create_directories(home / "config" / "olvenar");
        std::filesystem::create_directories(home / "run");
        std::filesystem::permissions(home / "run", std::filesystem::perms::owner_all);
        // The file asks for a push intro: over the daemon's black window it would take a minute.
        std::ofstream(home / "config" / "olvenar" / "control.ini") << settings(3, 250);

        const std::string bin_dir = std::filesystem::path(OLVENAR_BIN).parent_path().string();
        const char* path = std::getenv("PATH");
        env = saver_environment(dir, server->display());
        env["HOME"] = home.string();
        env["PATH"] = bin_dir + ":" + (path ? path : "/usr/bin:/bin");
        env["XDG_CONFIG_HOME"] = (home / "config").string();
        env["XDG_RUNTIME_DIR"] = (home / "run").string();
        env["XDG_CACHE_HOME"] = (home / "cache").string();
    }

    void TearDown() override {
        if (!daemon) return;
        run_to_end("xscreensaver-command", {"-exit"}, env);
        EXPECT_TRUE(daemon->wait_for_exit(10s));
        // Every ended run's instance lock went with it.
        EXPECT_TRUE(std::filesystem::is_empty(home / "run"));
    }

    void start_daemon() {
        give_to_nobody(home);
        const std::vector<std::string> command = as_unprivileged({"xscreensaver", "--no-splash", "--verbose"});
        daemon = std::make_unique<ChildProcess>(command[0], std::vector<std::string>(command.begin() + 1, command.end()),
                                                env, dir / "daemon.log");
        ASSERT_TRUE(eventually([&] { return run_to_end("xscreensaver-command", {"-version"}, env) == 0; }, 20s))
            << daemon->err();
    }

    // The saver's own command, as the user the daemon runs as: its exit code and its line.
    int olvenar(const std::string& option, std::string& said) {
        const std::vector<std::string> command = as_unprivileged({OLVENAR_BIN, option});
        ChildProcess run(command[0], {command.begin() + 1, command.end()}, env, dir / "olvenar.err", dir / "olvenar.out");
        const int code = run.wait_for_exit(30s).value_or(-1);
        said = run.out() + run.err();
        return code;
    }

    std::string preferences() const {
        std::ifstream in(home / ".xscreensaver", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Shows the clock on a -activate (or another command), and ends on -deactivate: waited
    // for generously, as a loaded machine may take seconds to start the hack, and the daemon
    // fades where it fades.
    void expect_the_clock_runs(const std::vector<std::string>& command, std::chrono::seconds within = 20s) {
        ASSERT_EQ(run_to_end("xscreensaver-command", command, env), 0);
        EXPECT_TRUE(eventually([&] { return !hacks_on(server->display()).empty() && clock_shows(*x); }, within))
            << "no clock " << within.count() << " s after " << command[0] << "\n" << daemon->err();
        ASSERT_EQ(run_to_end("xscreensaver-command", {"-deactivate"}, env), 0);
        EXPECT_TRUE(eventually([&] { return hacks_on(server->display()).empty(); }, within))
            << "the saver still runs " << within.count() << " s after -deactivate";
    }

    // How many hacks the daemon has started so far, by its log.
    std::size_t hacks_started() const {
        const std::string log = daemon->err();
        std::size_t n = 0;
        for (std::size_t at = log.find(": forked \""); at != std::string::npos; at = log.find(": forked \"", at + 1))
            n += log.compare(at, 33, ": forked \"xscreensaver-gl-visual") != 0;
        return n;
    }
};

TEST_F(XScreenSaverDaemon, ActivateShowsTheClockAndDeactivateEndsIt) {
    // Fading is the daemon's own business and takes seconds; the window it hands over is black either way.
    std::ofstream(home / ".xscreensaver") << "mode: one\nselected: 0\ntimeout: 0:30:00\nlock: False\nfade: False\n"
                                              "unfade: False\nsplash: False\ndpmsEnabled: False\n"
                                              "programs: \"Olvenar: Dad 4\" olvenar -root \\n\n";
    start_daemon();
    expect_the_clock_runs({"-activate"});
    const std::string log = daemon->err();
    EXPECT_NE(log.find("olvenar"), std::string::npos) << "the daemon never ran the saver:\n" << log;
    EXPECT_EQ(log.find("abnormal"), std::string::npos) << log;
}

// A user's own list: the saver joins it at its end, the one the settings select, runs, and
// is gone again after its removal, the rest of the file as it was.
TEST_F(XScreenSaverDaemon, AddToXScreenSaverListsTheSaverAndRemovingItTakesItOut) {
    const std::string before = "mode: one\nselected: 2\ntimeout: 0:30:00\nlock: False\nfade: False\nunfade: False\n"
                               "splash: False\ndpmsEnabled: False\n"
                               "programs: \\\n  \"Qix\" qix -root \\n\\\n  \"Maze\" maze -root \\n\n";
    std::ofstream(home / ".xscreensaver") << before;
    start_daemon();
    std::string said;
    ASSERT_EQ(olvenar("--add-to-xscreensaver", said), 0) << said;
    EXPECT_EQ(said, "olvenar: added \"Olvenar: Dad 4\" to the programs of " + (home / ".xscreensaver").string() + "\n");
    EXPECT_NE(preferences().find("\n\t\t\t\t\"Olvenar: Dad 4\"  olvenar -root"), std::string::npos) << preferences();
    // The daemon reads the changed file again by itself.
    expect_the_clock_runs({"-activate"});

    ASSERT_EQ(olvenar("--remove-from-xscreensaver", said), 0) << said;
    EXPECT_EQ(preferences(), before);
    const std::size_t started = hacks_started();
    ASSERT_EQ(run_to_end("xscreensaver-command", {"-activate"}, env), 0);
    ASSERT_TRUE(eventually([&] { return hacks_started() > started; }, 20s)) << daemon->err();
    EXPECT_TRUE(hacks_on(server->display()).empty()) << "the saver runs after its removal\n" << daemon->err();
    ASSERT_EQ(run_to_end("xscreensaver-command", {"-deactivate"}, env), 0);
}

// A new account has no ~/.xscreensaver: it is made from the daemon's defaults, the saver last.
TEST_F(XScreenSaverDaemon, AddToXScreenSaverMakesAMissingFileFromTheDefaults) {
    start_daemon();
    std::string said;
    ASSERT_EQ(olvenar("--add-to-xscreensaver", said), 0) << said;
    const std::string made = preferences();
    // Each entry of the list ends in "\n": the saver's is the last.
    const std::size_t list = made.find("\nprograms:");
    ASSERT_NE(list, std::string::npos) << made;
    std::size_t entries = 0;
    for (std::size_t at = made.find("\\n", list); at != std::string::npos; at = made.find("\\n", at + 2)) ++entries;
    EXPECT_GT(entries, 100u) << "the defaults' list is missing:\n" << made;
    EXPECT_TRUE(made.ends_with("\"Olvenar: Dad 4\"  olvenar -root\t\t    \\n\n")) << made;
    // The daemon's defaults fade the screen out first and in again after, for some seconds each.
    expect_the_clock_runs({"-select", std::to_string(entries)});
}

}  // namespace
}  // namespace display_test
