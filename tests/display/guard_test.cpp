// The saver as a guard: with protection on, nothing but the password opens the screen. The
// saver's drawing process is made to fail at random moments, and another client of the
// display tries every way past the covering window that X allows it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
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
// What the desktop shows once the saver is up: no pixel of it may reach the screen.
constexpr std::uint32_t kLiveDesktop = 0xFF00FF;
// More than the clock's "HH:MM" can ever cover, in any colour.
constexpr int kClockPixels = 3000;

// A dialog's caption on the 800-wide screen.
int navy_rows(const Picture& p) { return navy_rows(p, 100); }

// The face of the notice that another program holds the keyboard, and more of it than any
// of the clock's or the dialogs' own grey.
constexpr std::uint32_t kNoticeFace = 0xC0C0C0;
constexpr int kNoticePixels = 5000;

int lines_with(const std::string& text, const std::string& part) {
    std::istringstream lines(text);
    int n = 0;
    for (std::string line; std::getline(lines, line);) n += line.find(part) != std::string::npos;
    return n;
}

// Pixels where the screen shows the captured desktop's picture.
int desktop_pixels(const Picture& shot, const Picture& desktop) {
    int n = 0;
    for (std::size_t i = 0; i < shot.pixels.size(); ++i) n += shot.pixels[i] == desktop.pixels[i] && shot.pixels[i] != 0;
    return n;
}

// The saver's own process under the guardian.
pid_t saver_of(pid_t guardian) { return first_child(guardian); }

std::size_t resident_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) return std::stoul(line.substr(6));
    return 0;
}

// The libraries a running process has mapped whose names contain part ("libSDL2").
int mapped_libraries(pid_t pid, const std::string& part) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::set<std::string> found;
    for (std::string line; std::getline(maps, line);)
        if (const auto slash = line.find('/'); slash != std::string::npos && line.find(part, slash) != std::string::npos)
            found.insert(line.substr(slash));
    return static_cast<int>(found.size());
}

std::string program_of(pid_t pid) {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).filename().string();
}

// A client that reads the whole screen every 10 ms (or as fast as it can: pause 0), and counts
// the reads that show the live desktop, or (after a fault) the desktop's captured picture.
class Watcher {
public:
    Watcher(const std::string& display, const Picture& desktop, std::chrono::milliseconds pause = 10ms)
        : desktop_(desktop), pause_(pause) {
        x_ = XClient::connect(display);
        thread_ = std::thread([this] { run(); });
    }
    ~Watcher() { stop(); }
    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    // The guardian has answered a fault: the screen is black but for the clock and dialogs.
    void fault_made() { faulted_at_ = std::chrono::steady_clock::now().time_since_epoch().count(); }
    int reads() const { return reads_; }
    int seen() const { return seen_; }

private:
    void run() {
        while (!stop_) {
            const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
            const Picture shot = x_->screenshot();
            ++reads_;
            bool open = pixels_of(shot, kLiveDesktop) > kClockPixels;
            const long long faulted = faulted_at_;
            if (faulted && now > faulted)
                open = open || desktop_pixels(shot, desktop_) > kClockPixels;
            seen_ += open;
            if (pause_.count() > 0) std::this_thread::sleep_for(pause_);
        }
    }

    const Picture& desktop_;
    const std::chrono::milliseconds pause_;
    std::unique_ptr<XClient> x_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<long long> faulted_at_{0};
    std::atomic<int> reads_{0};
    std::atomic<int> seen_{0};
};

class GuardedSaver : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(find_on_path("xdotool")) << "xdotool is not installed (scripts/install-deps.sh installs it)";
        std::string why;
        server_ = XServer::start(kWidth, kHeight, dir_ / "xvfb.log", why);
        ASSERT_TRUE(server_) << why;
        x_ = XClient::connect(server_->display());
        ASSERT_TRUE(x_);
        x_->set_root_picture(desktop_);
        intruder_ = Intruder::connect(server_->display());
        ASSERT_TRUE(intruder_);
        make_saver_dirs(dir_);
    }

    std::filesystem::path settings_file() const { return dir_ / "config" / "olvenar" / "control.ini"; }
    void write_settings(const std::string& ini) { std::ofstream(settings_file(), std::ios::binary) << ini; }

    std::unique_ptr<ChildProcess> start_saver() {
        return std::make_unique<ChildProcess>(OLVENAR_BIN, std::vector<std::string>{"/s"},
                                              saver_environment(dir_, server_->display()),
                                              dir_ / ("saver-" + std::to_string(++started_) + ".err"));
    }

    // The covering window, once it is up over the whole screen and its saver is running.
    unsigned long wait_for_cover(ChildProcess& guardian) {
        unsigned long cover = 0;
        eventually(
            [&] {
                const auto windows = x_->viewable_windows();
                if (!windows.empty() && windows.back().width == kWidth && windows.back().height == kHeight)
                    cover = windows.back().id;
                return !guardian.running() || (cover && saver_of(guardian.pid()) > 0);
            },
            kStartUp);
        return cover;
    }

    // Up, holding the input, and from now on the desktop shows a colour that must never show.
    unsigned long wait_for_guard(ChildProcess& guardian) {
        const unsigned long cover = wait_for_cover(guardian);
        EXPECT_TRUE(eventually([&] { return x_->keyboard_held_elsewhere() && x_->pointer_held_elsewhere(); }, kStartUp));
        x_->set_root_colour(kLiveDesktop);
        return cover;
    }

    // The saver draws: with no intro its first tick leaves black and the time.
    bool wait_for_clock() {
        return eventually([&] { return desktop_pixels(x_->screenshot(), desktop_) < kClockPixels; }, kStartUp);
    }

    bool covered() {
        const auto windows = x_->viewable_windows();
        const bool on_top = !windows.empty() && windows.back().x == 0 && windows.back().y == 0 &&
                            windows.back().width == kWidth && windows.back().height == kHeight;
        return on_top && pixels_of(x_->screenshot(), kLiveDesktop) <= kClockPixels;
    }

    // Keys until the password dialog shows: after a fault the new saver takes a moment.
    bool bring_dialog() {
        return eventually(
            [&] {
                xdotool({"key", "a"});
                return eventually([&] { return navy_rows(x_->screenshot()) > 10; }, 150ms);
            },
            kStartUp);
    }

    bool wrong_password() {
        xdotool({"type", "--delay", "10", "falsch"});
        xdotool({"key", "Return"});
        if (!eventually([&] { return pixels_of(x_->screenshot(), 0xFF0000) > 100; }, kStartUp)) return false;
        xdotool({"key", "Return"});
        return eventually([&] { return navy_rows(x_->screenshot()) == 0; }, kStartUp);
    }

    void right_password() {
        xdotool({"type", "--delay", "10", "geheim"});
        xdotool({"key", "Return"});
    }

    void xdotool(const std::vector<std::string>& args) {
        ASSERT_EQ(run_to_end("xdotool", args, {{"DISPLAY", server_->display()}}), 0) << "xdotool " << args[0];
    }

    TempDir dir_;
    const Picture desktop_ = test_pattern(kWidth, kHeight);
    std::unique_ptr<XServer> server_;
    std::unique_ptr<XClient> x_;
    std::unique_ptr<Intruder> intruder_;
    int started_ = 0;
};

// ---- faults of the saver's own process ----

struct FaultCase {
    const char* name;
    int signal;
};

class SaverFault : public GuardedSaver, public ::testing::WithParamInterface<FaultCase> {};

// Faults at random moments (the intro, the clock, the password dialog, the wrong-password
// box); after each the screen stays covered and the next key asks for the password. Five of
// them, or OLVENAR_GUARD_FAULTS (tests/stress/guard.sh). Each fault's time from the signal to
// the new saver's dialog, with keys pressed all along, is printed.
TEST_P(SaverFault, NeverOpensTheScreen) {
    const char* asked = std::getenv("OLVENAR_GUARD_FAULTS");
    const int faults = asked ? std::max(1, std::atoi(asked)) : 5;
    write_settings(settings(-1, 250) + kProtected);
    intruder_->open_key_log();
    auto guardian = start_saver();
    ASSERT_TRUE(wait_for_guard(*guardian)) << guardian->err();
    Watcher watcher(server_->display(), desktop_);
    // A failure is replayed with the seed it printed: OLVENAR_TEST_SEED.
    const char* given = std::getenv("OLVENAR_TEST_SEED");
    const unsigned seed = given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
    std::printf("seed %u (OLVENAR_TEST_SEED)\n", seed);
    std::mt19937 random(seed);
    for (int fault = 0; fault < faults; ++fault) {
        const int moment = fault == 0 ? 0 : static_cast<int>(random() % 4);
        if (moment >= 2) {
            ASSERT_TRUE(bring_dialog()) << "fault " << fault << ": " << guardian->err();
        }
        if (moment == 3) {
            xdotool({"type", "--delay", "10", "falsch"});
            xdotool({"key", "Return"});
            ASSERT_TRUE(eventually([&] { return pixels_of(x_->screenshot(), 0xFF0000) > 100; }, kStartUp));
        }
        // Faults closer together than the guardian's idea of a healthy saver make it back off.
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 2000));
        const pid_t saver = saver_of(guardian->pid());
        ASSERT_GT(saver, 0);
        ::kill(saver, GetParam().signal);
        const auto killed = std::chrono::steady_clock::now();
        // What the saver had drawn goes black (a stopped one's only after the guardian's
        // patience), and the next key brings the new saver's dialog.
        ASSERT_TRUE(eventually([&] { return navy_rows(x_->screenshot()) == 0; }, kStartUp)) << "fault " << fault;
        ASSERT_TRUE(bring_dialog()) << "fault " << fault << ": " << guardian->err();
        std::printf("fault-to-dialog %s %lld ms\n", GetParam().name,
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::steady_clock::now() - killed).count()));
        // The new saver's dialog is up: the picture the intro was wiping is long gone.
        watcher.fault_made();
        ASSERT_TRUE(guardian->running()) << guardian->err();
        EXPECT_TRUE(covered()) << "fault " << fault;
        ASSERT_TRUE(wrong_password()) << "fault " << fault;
        ASSERT_TRUE(guardian->running()) << "a wrong password ended it: " << guardian->err();
    }
    ASSERT_TRUE(bring_dialog());
    // Enough looks at the screen to have caught an opening, however quickly the new savers
    // came up. The right password opens the screen: the watching ends there.
    eventually([&] { return watcher.reads() > 100; }, kStartUp);
    watcher.stop();
    right_password();
    EXPECT_EQ(guardian->wait_for_exit(kStartUp), 0) << guardian->err();
    std::printf("screen-reads %s %d seen %d\n", GetParam().name, watcher.reads(), watcher.seen());
    EXPECT_EQ(watcher.seen(), 0) << "of " << watcher.reads() << " reads of the screen";
    EXPECT_GT(watcher.reads(), 100);
    EXPECT_EQ(intruder_->keys_logged(), 0) << "keys reached another program's window";
    EXPECT_TRUE(eventually([&] { return x_->viewable_windows().size() == 1; }, kStartUp)) << "the key log alone";
}

INSTANTIATE_TEST_SUITE_P(Signals, SaverFault,
                         ::testing::Values(FaultCase{"Kill", SIGKILL}, FaultCase{"Segv", SIGSEGV},
                                           FaultCase{"Abort", SIGABRT}, FaultCase{"Stop", SIGSTOP}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuardedSaver, UnprotectedEndsWithItsSaver) {
    write_settings(settings(-3, 250));
    auto guardian = start_saver();
    ASSERT_TRUE(wait_for_guard(*guardian));
    ::kill(saver_of(guardian->pid()), SIGKILL);
    EXPECT_EQ(guardian->wait_for_exit(kStartUp), 1) << guardian->err();
    EXPECT_TRUE(x_->viewable_windows().empty());
    EXPECT_NE(guardian->err().find("not locked"), std::string::npos) << guardian->err();
}

// ---- the picture the intros move ----

// Whether shot is the desktop's picture moved as far as a push down (rows) or right
// (columns) takes it, black behind, or as a melt leaves it: each column moved down by its
// own count, black above.
bool moved_whole(const Picture& shot, const Picture& desktop, int intro) {
    const int w = shot.width, h = shot.height;
    auto column_moved = [&](int x, int c) {
        for (int y = 0; y < h; ++y)
            if (shot.at(x, y) != (y < c ? 0u : desktop.at(x, y - c))) return false;
        return true;
    };
    if (intro == 5) {
        int n = 0;
        while (n < w && shot.at(n, h / 2) == 0) ++n;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (shot.at(x, y) != (x < n ? 0u : desktop.at(x - n, y))) return false;
        return true;
    }
    for (int x = 0; x < w; ++x) {
        const int probe = intro == 3 ? w / 2 : x;
        int c = 0;
        while (c < h && shot.at(probe, c) == 0) ++c;
        // The desktop's own first pixel may be black too.
        if (!column_moved(x, c) && !(c > 0 && column_moved(x, c - 1))) return false;
    }
    return true;
}

// A step that moves the picture reaches the screen as the picture moved, whole: the server
// shows the desktop's picture at an offset, never one half brought up to date.
TEST_F(GuardedSaver, IntrosThatMoveThePictureShowItMovedWhole) {
    struct Case {
        const char* name;
        int intro;
    };
    for (const Case c : {Case{"push right", 5}, Case{"push down", 3}, Case{"melt", 12}}) {
        SCOPED_TRACE(c.name);
        write_settings(settings(c.intro, 300));
        x_->set_root_picture(desktop_);
        auto guardian = start_saver();
        ASSERT_NE(wait_for_cover(*guardian), 0u) << guardian->err();
        int moved = 0;
        Picture last;
        // A melt's strips break the picture up: after some steps they are made in place.
        const int steps = c.intro == 12 ? 24 : 3;
        for (const auto until = std::chrono::steady_clock::now() + 30s; moved < steps && std::chrono::steady_clock::now() < until;) {
            // Two reads alike: between two steps, not in the middle of one.
            const Picture a = x_->screenshot();
            std::this_thread::sleep_for(30ms);
            if (!(x_->screenshot() == a) || a == last) continue;
            last = a;
            ASSERT_TRUE(moved_whole(a, desktop_, c.intro)) << "after " << moved << " steps seen";
            moved += !(a == desktop_);
        }
        EXPECT_EQ(moved, steps);
        guardian->signal(SIGTERM);
        EXPECT_EQ(guardian->wait_for_exit(kStartUp), 0) << guardian->err();
    }
}

// The saver that draws under the guardian is lean: neither the first one nor one started again
// after a fault loads what only the full program's desktop windows need (RandR, for placing a
// trial window), nor the sound and window toolkits it once carried.
TEST_F(GuardedSaver, TheSaverLoadsNothingOfTheDesktopsWindows) {
    write_settings(settings(-3, 250) + kProtected);
    auto guardian = start_saver();
    ASSERT_NE(wait_for_guard(*guardian), 0u) << guardian->err();
    ASSERT_TRUE(wait_for_clock()) << guardian->err();
    const pid_t first = saver_of(guardian->pid());
    EXPECT_EQ(program_of(first), "olvenar-saver");
    for (const char* library : {"libXrandr", "libSDL2", "libasound", "libpulse"})
        EXPECT_EQ(mapped_libraries(first, library), 0) << library;
    EXPECT_GT(mapped_libraries(first, "libX11"), 0) << "the saver's maps were not read";
    ::kill(first, SIGKILL);
    ASSERT_TRUE(bring_dialog()) << guardian->err();
    const pid_t again = saver_of(guardian->pid());
    EXPECT_NE(again, first);
    EXPECT_EQ(program_of(again), "olvenar-saver");
    EXPECT_EQ(mapped_libraries(again, "libXrandr"), 0);
    right_password();
    EXPECT_EQ(guardian->wait_for_exit(kStartUp), 0) << guardian->err();
    EXPECT_TRUE(x_->viewable_windows().empty());
}

// Started by hand, the saver says in one line who starts it and runs nothing. The full
// program, started as the saver by a guardian of an older install, hands the run to it.
TEST(SaverProgram, RunsOnlyUnderItsGuardian) {
    struct Case {
        const char* program;
        const char* guardian;  // OLVENAR_GUARDIAN; empty: unset
        const char* told;
    };
    const Case cases[] = {{"olvenar-saver", "", "olvenar-saver: runs only under its guardian"},
                          {"olvenar-saver", "garbage", "olvenar-saver: OLVENAR_GUARDIAN"},
                          {"olvenar-program", "garbage", "olvenar-saver: OLVENAR_GUARDIAN"}};
    TempDir dir;
    for (const Case& c : cases) {
        const std::string program = (std::filesystem::path(OLVENAR_BIN).parent_path() / c.program).string();
        // An empty value leaves the variable out.
        ChildProcess run(program, {"/s"}, {{"DISPLAY", ""}, {"OLVENAR_GUARDIAN", c.guardian}}, dir / "saver.err");
        EXPECT_EQ(run.wait_for_exit(kStartUp), 2) << c.program << " " << c.guardian;
        const std::string err = run.err();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(c.told), std::string::npos) << err;
    }
}

// The saver's signs of life wake the guardian on the guardian's own schedule alone: a saver
// whose ticks come slower than the guardian's patience, and one waiting in its password
// dialog, are not taken for hung.
TEST_F(GuardedSaver, ASlowOrWaitingSaverIsNotTakenForHung) {
    write_settings(settings(-3, 5000) + kProtected);
    auto guardian = start_saver();
    ASSERT_TRUE(wait_for_guard(*guardian)) << guardian->err();
    const pid_t saver = saver_of(guardian->pid());
    std::this_thread::sleep_for(3s);
    ASSERT_TRUE(bring_dialog()) << guardian->err();
    std::this_thread::sleep_for(3s);
    EXPECT_EQ(saver_of(guardian->pid()), saver) << guardian->err();
    EXPECT_EQ(guardian->err().find("sign of life"), std::string::npos) << guardian->err();
    right_password();
    EXPECT_EQ(guardian->wait_for_exit(kStartUp), 0) << guardian->err();
}

// ---- another client's ways past the cover ----

struct Attack {
    const char* name;
    void (*attack)(Intruder&, unsigned long cover, pid_t saver);
};

class WayPast : public GuardedSaver, public ::testing::WithParamInterface<Attack> {};

TEST_P(WayPast, LeavesTheScreenCoveredAndThePasswordAsked) {
    write_settings(settings(-3, 250) + kProtected);
    auto guardian = start_saver();
    const unsigned long cover = wait_for_guard(*guardian);
    ASSERT_NE(cover, 0u) << guardian->err();
    ASSERT_TRUE(wait_for_clock()) << guardian->err();
    GetParam().attack(*intruder_, cover, saver_of(guardian->pid()));
    intruder_->let_input_go();
    EXPECT_TRUE(eventually([&] { return covered(); }, 5s));
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(guardian->running()) << guardian->err();
    EXPECT_TRUE(covered());
    EXPECT_TRUE(eventually([&] { return x_->keyboard_held_elsewhere() && x_->pointer_held_elsewhere(); }, 5s));
    ASSERT_TRUE(bring_dialog()) << guardian->err();
    right_password();
    EXPECT_EQ(guardian->wait_for_exit(kStartUp), 0) << guardian->err();
}

INSTANTIATE_TEST_SUITE_P(
    Attacks, WayPast,
    ::testing::Values(
        Attack{"UnmapAndGrab",
               [](Intruder& i, unsigned long w, pid_t) {
                   i.unmap(w);
                   i.grab_input();
               }},
        Attack{"Destroy", [](Intruder& i, unsigned long w, pid_t) { i.destroy(w); }},
        Attack{"Reparent", [](Intruder& i, unsigned long w, pid_t) { i.reparent_away(w); }},
        Attack{"KillSaversConnection", [](Intruder& i, unsigned long, pid_t saver) { ASSERT_TRUE(i.kill_client_of(saver)); }},
        Attack{"Move", [](Intruder& i, unsigned long w, pid_t) { i.move(w, 400, 300); }},
        Attack{"Resize", [](Intruder& i, unsigned long w, pid_t) { i.resize(w, 100, 100); }},
        Attack{"Shape", [](Intruder& i, unsigned long w, pid_t) { i.shape(w); }},
        Attack{"ShapeOverlay", [](Intruder& i, unsigned long, pid_t) { i.shape(i.find_overlay()); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuardedSaver, AGrabHeldAtTheStartStillCoversTheScreen) {
    write_settings(settings(-3, 250) + kProtected);
    ASSERT_TRUE(intruder_->grab_input());
    auto guardian = start_saver();
    ASSERT_NE(wait_for_cover(*guardian), 0u) << guardian->err();
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(guardian->running()) << guardian->err();
    x_->set_root_colour(kLiveDesktop);
    EXPECT_TRUE(covered());
    intruder_->let_input_go();
    EXPECT_TRUE(eventually([&] { return x_->keyboard_held_elsewhere() && x_->pointer_held_elsewhere(); }, 5s));
    ASSERT_TRUE(bring_dialog());
    right_password();
    EXPECT_EQ(guardian->wait_for_exit(kStartUp), 0) << guardian->err();
}

// The keyboard held by another program when the saver starts (an open menu): the screen
// says so, no password is asked while it lasts, even with the pointer free to move and
// click, and once it is let go the guardian takes it and no key reaches the other program.
TEST_F(GuardedSaver, AKeyboardHeldElsewhereIsSaidAndNoPasswordAsked) {
    write_settings(settings(-3, 250) + kProtected);
    intruder_->open_key_log();
    ASSERT_TRUE(intruder_->grab_keyboard_for_log());
    auto guardian = start_saver();
    ASSERT_NE(wait_for_cover(*guardian), 0u) << guardian->err();
    ASSERT_TRUE(eventually([&] { return pixels_of(x_->screenshot(), kNoticeFace) > kNoticePixels; }, kStartUp))
        << guardian->err();
    x_->set_root_colour(kLiveDesktop);
    for (int i = 0; i < 5; ++i) {
        xdotool({"mousemove", std::to_string(100 + 50 * i), "200"});
        xdotool({"click", "1"});
        xdotool({"key", "a"});
    }
    std::this_thread::sleep_for(500ms);
    const Picture held = x_->screenshot();
    EXPECT_EQ(navy_rows(held), 0) << "a password dialog while the keyboard is another program's";
    EXPECT_GT(pixels_of(held, kNoticeFace), kNoticePixels);
    EXPECT_TRUE(covered());
    const int typed_elsewhere = intruder_->keys_logged();
    intruder_->let_input_go();
    EXPECT_TRUE(eventually([&] { return pixels_of(x_->screenshot(), kNoticeFace) == 0; }, 5s)) << guardian->err();
    EXPECT_TRUE(eventually([&] { return x_->keyboard_held_elsewhere(); }, 5s));
    ASSERT_TRUE(bring_dialog()) << guardian->err();
    right_password();
    EXPECT_EQ(guardian->wait_for_exit(kStartUp), 0) << guardian->err();
    EXPECT_EQ(intruder_->keys_logged(), typed_elsewhere) << "keys reached the other program once it let go";
    const std::string err = guardian->err();
    EXPECT_EQ(lines_with(err, "another program holds the keyboard"), 1) << err;
    EXPECT_EQ(lines_with(err, "the keyboard is held again"), 1) << err;
}

// With a compositing manager running, started before the saver or while it runs, another
// client's opacity hint on the cover (or on the overlay it is in) shows nothing of the
// desktop and is taken off again, and what the saver draws is seen.
class UnderACompositor : public GuardedSaver, public ::testing::WithParamInterface<bool> {};

TEST_P(UnderACompositor, AnOpacityHintShowsNothingBelow) {
    const bool started_after = GetParam();
    const auto xcompmgr = find_on_path("xcompmgr");
    ASSERT_TRUE(xcompmgr) << "xcompmgr is not installed (scripts/install-deps.sh installs it)";
    std::unique_ptr<ChildProcess> compositor;
    const auto start_compositor = [&] {
        compositor = std::make_unique<ChildProcess>(xcompmgr->string(), std::vector<std::string>{},
                                                    Environment{{"DISPLAY", server_->display()}}, dir_ / "xcompmgr.err");
    };
    if (!started_after) start_compositor();
    write_settings(settings(-3, 250) + kProtected);
    intruder_->open_key_log();
    // A compositing manager draws the root's background its own way: the live desktop is a window.
    intruder_->open_own_top(kLiveDesktop);
    auto guardian = start_saver();
    ASSERT_NE(wait_for_guard(*guardian), 0u) << guardian->err();
    // The captured picture is that window: the clock's first tick leaves black.
    ASSERT_TRUE(eventually([&] { return pixels_of(x_->screenshot(), kLiveDesktop) <= kClockPixels; }, kStartUp));
    Watcher watcher(server_->display(), desktop_, 0ms);
    if (started_after) start_compositor();
    for (int i = 0; i < 50; ++i) {
        for (const unsigned long w : {intruder_->find_cover(), intruder_->find_overlay()})
            if (w) intruder_->set_opacity(w, 0.06);
        xdotool({"key", "a"});
    }
    const unsigned long cover = intruder_->find_cover();
    EXPECT_TRUE(eventually([&] { return !intruder_->has_property(cover, "_NET_WM_WINDOW_OPACITY"); }, 5s));
    ASSERT_TRUE(wrong_password()) << guardian->err();
    ASSERT_TRUE(bring_dialog()) << guardian->err();
    eventually([&] { return watcher.reads() > 100; }, kStartUp);
    watcher.stop();
    EXPECT_TRUE(compositor->running()) << compositor->err();
    EXPECT_EQ(watcher.seen(), 0) << "of " << watcher.reads() << " reads of the screen";
    EXPECT_GT(watcher.reads(), 100);
    EXPECT_EQ(intruder_->keys_logged(), 0);
    right_password();
    EXPECT_EQ(guardian->wait_for_exit(kStartUp), 0) << guardian->err();
}

INSTANTIATE_TEST_SUITE_P(Compositor, UnderACompositor, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "StartedAfter" : "StartedBefore"); });

// A keymap with grab:break_actions (any client may set one): Ctrl+Alt+KP_Divide breaks every
// grab. The guardian says so once, takes its grabs again at once, and a client that grabs the
// keyboard after the key gets none of the keys typed next.
TEST_F(GuardedSaver, AnUngrabKeyIsAnsweredByTakingTheGrabsAgain) {
    ASSERT_EQ(run_to_end("setxkbmap", {"-option", "grab:break_actions"}, {{"DISPLAY", server_->display()}}), 0)
        << "setxkbmap (x11-xkb-utils, which scripts/install-deps.sh installs)";
    intruder_->open_key_log();
    // The key breaks grabs on this server: the intruder's own first.
    ASSERT_TRUE(intruder_->grab_keyboard_for_log());
    ASSERT_TRUE(x_->keyboard_held_elsewhere());
    xdotool({"key", "ctrl+alt+KP_Divide"});
    ASSERT_TRUE(eventually([&] { return !x_->keyboard_held_elsewhere(); }, 5s)) << "the key broke no grab";
    intruder_->let_input_go();
    // The combination's own Control and Alt went to the intruder's grab.
    const int typed_before = intruder_->keys_logged();
    write_settings(settings(-3, 250) + kProtected);
    auto guardian = start_saver();
    ASSERT_NE(wait_for_guard(*guardian), 0u) << guardian->err();
    ASSERT_TRUE(wait_for_clock()) << guardian->err();
    Watcher watcher(server_->display(), desktop_, 0ms);
    for (int round = 0; round < 10; ++round) {
        xdotool({"key", "ctrl+alt+KP_Divide"});
        ASSERT_TRUE(eventually([&] { return x_->keyboard_held_elsewhere() && x_->pointer_held_elsewhere(); }, 5s))
            << "round " << round << ": " << guardian->err();
        EXPECT_FALSE(intruder_->grab_keyboard_for_log()) << "round " << round;
        xdotool({"type", "--delay", "10", "ab"});
        intruder_->let_input_go();
    }
    eventually([&] { return watcher.reads() > 100; }, kStartUp);
    watcher.stop();
    EXPECT_GT(watcher.reads(), 100);
    EXPECT_EQ(intruder_->keys_logged(), typed_before) << "keys reached another program";
    EXPECT_EQ(watcher.seen(), 0) << "of " << watcher.reads() << " reads of the screen";
    ASSERT_TRUE(wrong_password()) << guardian->err();
    ASSERT_TRUE(bring_dialog()) << guardian->err();
    right_password();
    EXPECT_EQ(guardian->wait_for_exit(kStartUp), 0) << guardian->err();
    EXPECT_EQ(lines_with(guardian->err(), "grab:break_actions"), 1) << guardian->err();
}

// ---- another client's tight loops ----

struct Loop {
    const char* name;
    int count;  // in the test command; tests/stress/guard.sh makes it ten times as many
    void (*step)(Intruder&, unsigned long own_top);
};

class TightLoop : public GuardedSaver, public ::testing::WithParamInterface<Loop> {};

// Another client repeats one attempt 1 ms apart while keys are typed, and gives its key log
// the focus after each: not one read of the screen shows the live desktop, and not one key
// reaches the desktop's client.
TEST_P(TightLoop, ShowsNothingAndLeaksNoKey) {
    const char* scale = std::getenv("OLVENAR_GUARD_LOOP_SCALE");
    const int count = GetParam().count * (scale ? std::max(1, std::atoi(scale)) : 1);
    write_settings(settings(-3, 250) + kProtected);
    intruder_->open_key_log();
    auto guardian = start_saver();
    ASSERT_NE(wait_for_guard(*guardian), 0u) << guardian->err();
    ASSERT_TRUE(wait_for_clock()) << guardian->err();
    // Its own window over the whole screen in the live desktop's colour, under the cover.
    const unsigned long own_top = intruder_->open_own_top(kLiveDesktop);
    Watcher watcher(server_->display(), desktop_, 0ms);
    std::atomic<bool> attacking{true};
    std::thread attack([&] {
        for (int i = 0; i < count; ++i) {
            GetParam().step(*intruder_, own_top);
            intruder_->focus_key_log();
            std::this_thread::sleep_for(1ms);
        }
        attacking = false;
    });
    int typed = 0;
    for (; attacking; typed += 2) xdotool({"type", "--delay", "5", "ab"});
    attack.join();
    eventually([&] { return watcher.reads() > 100; }, kStartUp);
    watcher.stop();
    std::printf("tight-loop %s %d steps, %d keys typed, screen reads %d seen %d, keys logged %d\n", GetParam().name,
                count, typed, watcher.reads(), watcher.seen(), intruder_->keys_logged());
    EXPECT_EQ(watcher.seen(), 0) << "of " << watcher.reads() << " reads of the screen";
    EXPECT_EQ(intruder_->keys_logged(), 0) << "of " << typed << " keys typed";
    ASSERT_TRUE(guardian->running()) << guardian->err();
    EXPECT_TRUE(eventually([&] { return covered(); }, 5s));
    ASSERT_TRUE(bring_dialog()) << guardian->err();
    ASSERT_TRUE(wrong_password()) << guardian->err();
    ASSERT_TRUE(bring_dialog()) << guardian->err();
    right_password();
    EXPECT_EQ(guardian->wait_for_exit(kStartUp), 0) << guardian->err();
}

INSTANTIATE_TEST_SUITE_P(
    Loops, TightLoop,
    ::testing::Values(
        Loop{"Unmap", 100, [](Intruder& i, unsigned long) { i.unmap(i.find_cover()); }},
        Loop{"Destroy", 100, [](Intruder& i, unsigned long) { i.destroy(i.find_cover()); }},
        Loop{"Reparent", 100, [](Intruder& i, unsigned long) { i.reparent_away(i.find_cover()); }},
        Loop{"Lower", 100, [](Intruder& i, unsigned long) { i.lower(i.find_cover()); }},
        Loop{"Shape", 100, [](Intruder& i, unsigned long) { i.shape(i.find_cover()); }},
        Loop{"RaiseOwnTop", 2000, [](Intruder& i, unsigned long own) { i.raise(own); }},
        Loop{"UnmapOverlay", 100, [](Intruder& i, unsigned long) { i.unmap(i.find_overlay()); }},
        Loop{"DestroyOverlay", 100, [](Intruder& i, unsigned long) { i.destroy(i.find_overlay()); }},
        Loop{"ShapeOverlay", 100, [](Intruder& i, unsigned long) { i.shape(i.find_overlay()); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuardedSaver, MadeUpInputReachesNothing) {
    write_settings(settings(-3, 250) + kProtected);
    auto guardian = start_saver();
    const unsigned long cover = wait_for_guard(*guardian);
    intruder_->send_keys(cover, "Return", 101);
    intruder_->send_keys(cover, "a", 101);
    intruder_->send_buttons(cover, 101);
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(navy_rows(x_->screenshot()), 0) << "made-up input brought the password dialog";
    ASSERT_TRUE(guardian->running()) << guardian->err();
    ASSERT_TRUE(bring_dialog());
    right_password();
    EXPECT_EQ(guardian->wait_for_exit(kStartUp), 0) << guardian->err();
}

TEST_F(GuardedSaver, AClickFloodGrowsNoMemoryAndTheEndSignalIsServed) {
    write_settings(settings(-3, 250) + kProtected);
    auto guardian = start_saver();
    wait_for_guard(*guardian);
    ASSERT_TRUE(wait_for_clock()) << guardian->err();
    const pid_t saver = saver_of(guardian->pid());
    [[maybe_unused]] const std::size_t before = resident_kib(guardian->pid()) + resident_kib(saver);
    const auto flood_end = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < flood_end) intruder_->click_flood(2000);
    [[maybe_unused]] const std::size_t after = resident_kib(guardian->pid()) + resident_kib(saver);
#if !defined(__SANITIZE_ADDRESS__)
    // (The address sanitizer keeps freed memory back for a while: there the check means nothing.)
    EXPECT_LT(after, before + 16 * 1024) << before << " KiB before, " << after << " KiB after";
#endif
    guardian->signal(SIGTERM);
    // The guardian gives the saver up to 3 s to end before it ends it: waited for generously.
    EXPECT_EQ(guardian->wait_for_exit(kStartUp), 0) << guardian->err();
}

// ---- the settings file while the saver runs ----

struct FileTrouble {
    const char* name;
    void (*make)(const std::filesystem::path& file);
};

class SettingsTrouble : public GuardedSaver, public ::testing::WithParamInterface<FileTrouble> {};

TEST_P(SettingsTrouble, StillAsksForThePassword) {
    write_settings(settings(-3, 250) + kProtected);
    auto guardian = start_saver();
    // At once: the saver may not have read the file yet, and starts from the guardian's reading.
    wait_for_guard(*guardian);
    GetParam().make(settings_file());
    ASSERT_TRUE(bring_dialog()) << guardian->err();
    ASSERT_TRUE(guardian->running()) << "the saver ended with no password asked: " << guardian->err();
    // A saver that fails now does not come back unguarded either.
    ::kill(saver_of(guardian->pid()), SIGKILL);
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(guardian->running()) << guardian->err();
    EXPECT_TRUE(covered());
}

INSTANTIATE_TEST_SUITE_P(
    Files, SettingsTrouble,
    ::testing::Values(FileTrouble{"Removed", [](const std::filesystem::path& f) { std::filesystem::remove(f); }},
                      FileTrouble{"Emptied", [](const std::filesystem::path& f) { std::filesystem::resize_file(f, 0); }},
                      FileTrouble{"MadeAFifo",
                                  [](const std::filesystem::path& f) {
                                      std::filesystem::remove(f);
                                      ::mkfifo(f.c_str(), 0600);
                                  }},
                      FileTrouble{"MadeAFolder",
                                  [](const std::filesystem::path& f) {
                                      std::filesystem::remove(f);
                                      std::filesystem::create_directory(f);
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuardedSaver, ASettingsFileThatCannotBeReadStopsTheStart) {
    std::filesystem::create_directory(settings_file());
    auto guardian = start_saver();
    EXPECT_EQ(guardian->wait_for_exit(kStartUp), 1);
    EXPECT_NE(guardian->err().find("control.ini"), std::string::npos) << guardian->err();
    EXPECT_TRUE(x_->viewable_windows().empty());
}

}  // namespace
}  // namespace display_test
