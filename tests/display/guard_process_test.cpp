// The guard against the processes around it: the terminal it was started from, the saver it
// runs, and the start itself. A stand-in saver (stand_in_saver.cpp), put beside a copy of the
// guardian, does what a broken saver could: leave input unread and ask to end, ask with the
// wrong password, signal the guardian.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "child_process.h"
#include "eventually.h"
#include "intruder.h"
#include "saver_env.h"
#include "x_client.h"
#include "x_server.h"

namespace display_test {
namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr auto kStartUp = 20s;
constexpr std::uint32_t kLiveDesktop = 0xFF00FF;
// "geheim", upper-cased and scrambled as the collection stores it.
const std::string kProtected = "[Screen Saver.Olvenar Dad4]\nPWProtected=1\n[ScreenSaver]\nPassword=C..Olb\n";

int lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

class GuardProcess : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(find_on_path("xdotool")) << "xdotool is not installed (scripts/install-deps.sh installs it)";
        const std::string why = start_display(dir_, kWidth, kHeight, server_, x_);
        ASSERT_TRUE(why.empty()) << why;
        x_->set_root_picture(test_pattern(kWidth, kHeight));
        intruder_ = Intruder::connect(server_->display());
        ASSERT_TRUE(intruder_);
        intruder_->open_key_log();
        make_saver_dirs(dir_);
        write_settings(kProtected);
    }

    void write_settings(const std::string& ini) {
        std::ofstream(dir_ / "config" / "olvenar" / "control.ini", std::ios::binary) << ini;
    }

    // A copy of the guardian with the stand-in as its saver: the guardian finds its saver
    // beside itself, so nothing of the installed one changes.
    std::string stand_in_guardian() {
        const auto bin = dir_ / "bin";
        std::filesystem::create_directories(bin);
        std::filesystem::copy_file(OLVENAR_BIN, bin / "olvenar", std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(OLVENAR_STAND_IN, bin / "olvenar-saver", std::filesystem::copy_options::overwrite_existing);
        return (bin / "olvenar").string();
    }

    Environment environment(const Environment& changes = {}) {
        Environment env = saver_environment(dir_, server_->display());
        for (const auto& [name, value] : changes) env[name] = value;
        return env;
    }

    std::unique_ptr<ChildProcess> start(const std::string& program, const Environment& changes = {}) {
        return std::make_unique<ChildProcess>(program, std::vector<std::string>{"/s"}, environment(changes),
                                              dir_ / ("guardian-" + std::to_string(++started_) + ".err"));
    }

    // The cover up over the whole screen, holding the input; from then on the desktop shows
    // a colour that must never reach the screen.
    bool wait_for_guard(const std::function<bool()>& running) {
        const bool up = eventually(
            [&] {
                const auto windows = x_->viewable_windows();
                return !running() || (!windows.empty() && windows.back().width == kWidth && windows.back().height == kHeight &&
                                      x_->keyboard_held_elsewhere() && x_->pointer_held_elsewhere());
            },
            kStartUp);
        x_->set_root_colour(kLiveDesktop);
        return up && running();
    }

    bool covered() {
        const auto windows = x_->viewable_windows();
        return !windows.empty() && windows.back().width == kWidth && windows.back().height == kHeight &&
               pixels_of(x_->screenshot(), kLiveDesktop) == 0;
    }

    void xdotool(const std::vector<std::string>& args) {
        ASSERT_EQ(run_to_end("xdotool", args, {{"DISPLAY", server_->display()}}), 0) << "xdotool " << args[0];
    }

    // Ten packets of input for the saver, and more.
    void press_keys() { xdotool({"key", "--delay", "5", "a", "b", "c", "d", "e", "f"}); }

    TempDir dir_;
    std::unique_ptr<XServer> server_;
    std::unique_ptr<XClient> x_;
    std::unique_ptr<Intruder> intruder_;
    int started_ = 0;
};

// ---- the terminal ----

// The guardian as a terminal's program: the leader of a session whose controlling terminal
// is a pty of the test's, as a shell in an xterm or over ssh starts it.
class OnTerminal {
public:
    OnTerminal(const std::string& program, const Environment& env, const std::filesystem::path& err) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        const std::string slave = ::ptsname(master_);
        std::vector<std::string> vars;
        for (char** e = environ; *e; ++e) {
            const std::string entry(*e);
            if (!env.count(entry.substr(0, entry.find('=')))) vars.push_back(entry);
        }
        for (const auto& [name, value] : env)
            if (!value.empty()) vars.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (std::string& v : vars) envp.push_back(v.data());
        envp.push_back(nullptr);
        const std::string err_path = err.string();
        pid_ = ::fork();
        if (pid_ != 0) return;
        ::setsid();
        // The first terminal a session leader opens becomes its controlling terminal.
        const int tty = ::open(slave.c_str(), O_RDWR);
        const int log = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (tty < 0 || log < 0) ::_exit(126);
        ::dup2(tty, 0);
        ::dup2(tty, 1);
        // The guardian's lines are kept in a file, so that they outlive the terminal.
        ::dup2(log, 2);
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("/s"), nullptr};
        ::execve(program.c_str(), argv, envp.data());
        ::_exit(127);
    }
    ~OnTerminal() {
        if (pid_ > 0 && !exit_code_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        hang_up();
    }
    pid_t pid() const { return pid_; }
    // The terminal goes away, as when its window is closed or its connection is killed.
    void hang_up() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }
    bool running() {
        if (pid_ <= 0 || exit_code_) return false;
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return true;
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return false;
    }
    std::optional<int> wait_for_exit(std::chrono::milliseconds within) {
        eventually([&] { return !running(); }, within);
        return exit_code_;
    }

private:
    int master_ = -1;
    pid_t pid_ = -1;
    std::optional<int> exit_code_;
};

TEST_F(GuardProcess, ATerminalThatEndsLeavesTheScreenLocked) {
    OnTerminal guardian(OLVENAR_BIN, environment(), dir_ / "terminal.err");
    ASSERT_GT(guardian.pid(), 0);
    ASSERT_TRUE(wait_for_guard([&] { return guardian.running(); }));
    guardian.hang_up();
    // The hang-up is told; the lock stays, and keys reach no other program.
    const auto err = [&] {
        std::ifstream in(dir_ / "terminal.err");
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    ASSERT_TRUE(eventually([&] { return err().find("SIGHUP ignored") != std::string::npos || !guardian.running(); }, kStartUp));
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(guardian.running()) << err();
    EXPECT_TRUE(covered());
    xdotool({"type", "--delay", "10", "abcdefghij"});
    EXPECT_TRUE(covered());
    // They went to the password dialog, which the next key cancels; the password still ends it.
    xdotool({"key", "Escape"});
    ASSERT_TRUE(eventually([&] { return navy_rows(x_->screenshot(), 100) == 0; }, kStartUp));
    ASSERT_TRUE(eventually(
        [&] {
            xdotool({"key", "a"});
            return eventually([&] { return navy_rows(x_->screenshot(), 100) > 10; }, 150ms);
        },
        kStartUp));
    xdotool({"type", "--delay", "10", "geheim"});
    xdotool({"key", "Return"});
    EXPECT_EQ(guardian.wait_for_exit(kStartUp), 0) << err();
    EXPECT_EQ(intruder_->keys_logged(), 0) << "keys reached another program's window";
}

// ---- the saver ----

// The saver's own process under the guardian.
pid_t saver_of(pid_t guardian) { return first_child(guardian); }

// Whether a process has ended (and waits for its parent to look).
bool ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    for (int i = 0; i < 3 && stat >> field; ++i) {
    }
    return !stat || field == "Z";
}

// A leave to end from a saver that exits with input unread reaches the guardian every time:
// 10 runs, or OLVENAR_GUARD_RUNS (tests/stress/guard.sh). Every other run the guardian is held
// (SIGSTOP) while the saver asks and ends, so that it finds the end before the leave, behind
// the kernel's ECONNRESET for the unread input.
TEST_F(GuardProcess, ALeaveToEndWithInputUnreadIsNeverLost) {
    const char* asked = std::getenv("OLVENAR_GUARD_RUNS");
    const int runs = asked ? std::max(1, std::atoi(asked)) : 10;
    const std::string program = stand_in_guardian();
    int lost = 0;
    for (int run = 0; run < runs; ++run) {
        const bool held = run % 2 == 1;
        const auto steps = dir_ / ("steps-" + std::to_string(run));
        std::filesystem::create_directories(steps);
        Environment env{{"OLVENAR_STAND_IN", "unread geheim"}};
        if (held) env["OLVENAR_STAND_IN_STEPS"] = steps.string();
        auto guardian = start(program, env);
        ASSERT_TRUE(wait_for_guard([&] { return guardian->running(); })) << guardian->err();
        press_keys();
        if (held) {
            ASSERT_TRUE(eventually([&] { return std::filesystem::exists(steps / "ready"); }, kStartUp)) << guardian->err();
            const pid_t saver = saver_of(guardian->pid());
            ASSERT_GT(saver, 0);
            guardian->signal(SIGSTOP);
            std::ofstream(steps / "go").put('1');
            const bool saver_ended = eventually([&] { return ended(saver); }, kStartUp);
            guardian->signal(SIGCONT);
            ASSERT_TRUE(saver_ended) << "run " << run;
        }
        const auto code = guardian->wait_for_exit(kStartUp);
        ASSERT_TRUE(code) << "run " << run << ": " << guardian->err();
        lost += *code != 0;
        EXPECT_EQ(*code, 0) << "run " << run << (held ? " (held)" : "") << ": " << guardian->err();
    }
    std::printf("leave-to-end runs %d lost %d\n", runs, lost);
    EXPECT_EQ(intruder_->keys_logged(), 0);
}

// The guardian checks the password itself: a saver that asks to end with a wrong one, or with
// none, under protection, is a failed saver, and the screen stays covered.
TEST_F(GuardProcess, ALeaveToEndWithoutThePasswordKeepsTheScreenCovered) {
    const std::string program = stand_in_guardian();
    for (const char* mode : {"unread falsch", "untyped", "unread "}) {
        SCOPED_TRACE(mode);
        auto guardian = start(program, {{"OLVENAR_STAND_IN", mode}});
        ASSERT_TRUE(wait_for_guard([&] { return guardian->running(); })) << guardian->err();
        press_keys();
        ASSERT_TRUE(eventually([&] { return guardian->err().find("without the password") != std::string::npos; }, kStartUp))
            << guardian->err();
        std::this_thread::sleep_for(500ms);
        ASSERT_TRUE(guardian->running()) << guardian->err();
        EXPECT_TRUE(covered());
        EXPECT_TRUE(eventually([&] { return x_->keyboard_held_elsewhere(); }, 5s));
        guardian->signal(SIGTERM);
        EXPECT_EQ(guardian->wait_for_exit(kStartUp), 0) << guardian->err();
        x_->set_root_picture(test_pattern(kWidth, kHeight));
    }
    // With protection off the guardian lets go whatever the saver typed.
    write_settings("[Screen Saver.Olvenar Dad4]\nPWProtected=0\n[ScreenSaver]\nPassword=C..Olb\n");
    auto guardian = start(program, {{"OLVENAR_STAND_IN", "untyped"}});
    ASSERT_TRUE(wait_for_guard([&] { return guardian->running(); })) << guardian->err();
    press_keys();
    EXPECT_EQ(guardian->wait_for_exit(kStartUp), 0) << guardian->err();
    EXPECT_EQ(intruder_->keys_logged(), 0);
}

// The saver cannot end its own guard with a signal; the user's processes still can.
TEST_F(GuardProcess, SignalsFromTheSaverAreIgnored) {
    auto guardian = start(stand_in_guardian(), {{"OLVENAR_STAND_IN", "signals"}});
    ASSERT_TRUE(wait_for_guard([&] { return guardian->running(); })) << guardian->err();
    ASSERT_TRUE(eventually([&] { return lines(guardian->err()) >= 4 || !guardian->running(); }, kStartUp));
    for (const char* name : {"SIGTERM", "SIGINT", "SIGQUIT", "SIGHUP"})
        EXPECT_NE(guardian->err().find(std::string(name) + " ignored (a signal from the saver)"), std::string::npos)
            << name << ": " << guardian->err();
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(guardian->running()) << guardian->err();
    EXPECT_TRUE(covered());
    guardian->signal(SIGINT);
    EXPECT_EQ(guardian->wait_for_exit(kStartUp), 0) << guardian->err();
}

// The errors another client's requests provoke (its destroying the cover, again and again)
// are counted and told, at most one line every 10 s, never one each.
TEST_F(GuardProcess, XErrorsAreCountedAndToldAtABoundedRate) {
    auto guardian = start(OLVENAR_BIN);
    ASSERT_TRUE(wait_for_guard([&] { return guardian->running(); })) << guardian->err();
    const auto began = std::chrono::steady_clock::now();
    unsigned long last = 0;
    for (int i = 0; i < 30; ++i) {
        unsigned long cover = 0;
        ASSERT_TRUE(eventually(
            [&] {
                const auto windows = x_->viewable_windows();
                if (!windows.empty() && windows.back().width == kWidth && windows.back().id != last) cover = windows.back().id;
                return cover != 0;
            },
            kStartUp))
            << guardian->err();
        intruder_->destroy(cover);
        last = cover;
    }
    ASSERT_TRUE(eventually([&] { return covered(); }, kStartUp));
    ASSERT_TRUE(guardian->running()) << guardian->err();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began).count();
    const std::string err = guardian->err();
    int told = 0;
    for (std::size_t at = err.find("X error"); at != std::string::npos; at = err.find("X error", at + 1)) ++told;
    EXPECT_GE(told, 1) << "the errors were dropped: " << err;
    EXPECT_LE(told, 1 + seconds / 10) << err;
    guardian->signal(SIGTERM);
    EXPECT_EQ(guardian->wait_for_exit(kStartUp), 0) << guardian->err();
}

// ---- the start ----

// Where the guard cannot hold the screen it says so in one line and does not start: never the
// saver unguarded, and on a Wayland session never the X11 guard, protected or not: with no
// compositor to lock or cover, nothing shows. (A display that cannot be opened:
// display_test's SaverCannotStart; a compositor without a lock: the Wayland tests.)
TEST_F(GuardProcess, WhereTheScreenCannotBeHeldNothingStarts) {
    struct Case {
        const char* name;
        Environment env;
    };
    const Case cases[] = {
        {"a Wayland display", {{"WAYLAND_DISPLAY", "wayland-0"}}},
        {"a Wayland session", {{"XDG_SESSION_TYPE", "wayland"}}},
        {"a Wayland session without X", {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ""}}},
    };
    for (const std::string& settings : {kProtected, std::string("[Screen Saver.Olvenar Dad4]\nPWProtected=0\n")}) {
        write_settings(settings);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + settings);
            auto guardian = start(OLVENAR_BIN, c.env);
            EXPECT_EQ(guardian->wait_for_exit(kStartUp), 1) << guardian->err();
            EXPECT_EQ(lines(guardian->err()), 1) << guardian->err();
            EXPECT_NE(guardian->err().find("lock would not hold on"), std::string::npos) << guardian->err();
            EXPECT_NE(guardian->err().find("the saver does not start"), std::string::npos) << guardian->err();
            EXPECT_TRUE(x_->viewable_windows().size() <= 1) << "only the key log";
        }
    }
}

// A server that cannot make the cover's picture (its memory capped below a second screen's
// worth) fails the start in one line, rather than reporting a covered screen.
TEST(GuardStart, ACoverTheServerRefusesStopsTheStart) {
    TempDir dir;
    make_saver_dirs(dir);
    std::ofstream(dir / "config" / "olvenar" / "control.ini", std::ios::binary) << kProtected;
    // 8192 x 8192 at 32 bits is 256 MiB; Xvfb needs some 250 MiB more for itself and its
    // screen. The cap (prlimit, of util-linux) leaves it less than a second screen's worth.
    const auto prlimit = find_on_path("prlimit");
    const auto xvfb = find_on_path("Xvfb");
    ASSERT_TRUE(prlimit && xvfb) << "prlimit (util-linux) and Xvfb (xvfb) are needed";
    ChildProcess server(prlimit->string(),
                        {"--as=" + std::to_string(650u << 20), "--", xvfb->string(), "-displayfd", "1", "-screen", "0",
                         "8192x8192x24", "-nolisten", "tcp"},
                        {}, dir / "xvfb.log", dir / "xvfb.display");
    std::string display;
    ASSERT_TRUE(eventually(
        [&] {
            const std::string out = server.out();
            if (out.find('\n') == std::string::npos) return !server.running();
            display = ":" + out.substr(0, out.find('\n'));
            return true;
        },
        kStartUp))
        << "Xvfb did not come up: " << dir / "xvfb.log";
    ASSERT_FALSE(display.empty()) << "Xvfb did not come up: " << dir / "xvfb.log";
    auto x = XClient::connect(display);
    ASSERT_TRUE(x);
    ChildProcess guardian(OLVENAR_BIN, {"/s"}, saver_environment(dir, display), dir / "guardian.err");
    EXPECT_EQ(guardian.wait_for_exit(kStartUp), 1) << guardian.err();
    EXPECT_EQ(lines(guardian.err()), 1) << guardian.err();
    EXPECT_NE(guardian.err().find("cannot cover the screen: the X server refused it"), std::string::npos) << guardian.err();
    EXPECT_TRUE(x->viewable_windows().empty());
    // Ended as a server ends, removing its socket and lock file.
    x.reset();
    server.signal(SIGTERM);
    EXPECT_TRUE(server.wait_for_exit(kStartUp));
}

}  // namespace
}  // namespace display_test
