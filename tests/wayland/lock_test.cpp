// The saver as a session lock under sway: it shows the desktop's picture and the intro as the
// headless driver does, lets nothing of the session through until the right password, and
// stays locked through faults of its drawing process and outputs that come and go.
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "session.h"

namespace wayland_test {
namespace {

using display_test::kProtected;
using display_test::settings;

// The drawing process under the supervising one.
pid_t drawing_process(pid_t supervisor) { return display_test::first_child(supervisor); }

// The picture with the box where sway draws the pointer blacked out: sway draws it into the
// copies (a cursor of software, with the pixman renderer), the driver never does. The session
// leaves the pointer in the middle of the left output.
Picture without_pointer(Picture p, int output) {
    if (output != 0) return p;
    for (int y = kLeft.height / 2 - 4; y < kLeft.height / 2 + 36; ++y)
        for (int x = kLeft.width / 2 - 4; x < kLeft.width / 2 + 36; ++x) p.pixels[static_cast<std::size_t>(y) * p.width + x] = 0;
    return p;
}

// How many pixels differ, and the box around them.
std::string differences(const Picture& a, const Picture& b) {
    int n = 0, left = a.width, top = a.height, right = -1, bottom = -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at(x, y) != b.at(x, y)) {
                ++n;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    return std::to_string(n) + " pixels differ in (" + std::to_string(left) + "," + std::to_string(top) + ")-(" +
           std::to_string(right) + "," + std::to_string(bottom) + ")";
}

class WaylandSaver : public Session {
protected:
    void SetUp() override {
        start_locking_session();
        display_test::make_saver_dirs(dir_);
    }

    void write_settings(const std::string& ini) {
        std::ofstream(dir_ / "config" / "olvenar" / "control.ini", std::ios::binary) << ini;
    }

    display_test::Environment saver_environment() const {
        auto env = display_test::saver_environment(dir_, "");
        env["WAYLAND_DISPLAY"] = compositor_->socket();
        return env;
    }

    std::unique_ptr<ChildProcess> start_saver() {
        return std::make_unique<ChildProcess>(OLVENAR_BIN, std::vector<std::string>{"/s"}, saver_environment(),
                                              dir_ / ("saver-" + std::to_string(++started_) + ".err"));
    }

    // Locked: the desktop has lost the keyboard and no output shows any of it.
    bool wait_for_lock(ChildProcess& saver) {
        return eventually([&] { return !saver.running() || desktop_hidden(); }, kStartUp) && saver.running();
    }

    // A dialog's caption on some output.
    int navy_rows() {
        int rows = 0;
        for (const Picture& shot : client_->screenshots()) rows += display_test::navy_rows(shot, 60);
        return rows;
    }
    int red_pixels() {
        int n = 0;
        for (const Picture& shot : client_->screenshots()) n += display_test::pixels_of(shot, 0xFF0000);
        return n;
    }

    // Keys until the password dialog shows (after a fault the new saver takes a moment); none
    // when it is up, as the key would be typed into it.
    bool bring_dialog() {
        return eventually(
            [&] {
                if (navy_rows() > 10) return true;
                client_->key("a");
                return eventually([&] { return navy_rows() > 10; }, 300ms);
            },
            kStartUp);
    }
    bool wrong_password() {
        client_->type("falsch");
        client_->key("Return");
        if (!eventually([&] { return red_pixels() > 100; }, kStartUp)) return false;
        client_->key("Return");
        return eventually([&] { return navy_rows() == 0; }, kStartUp);
    }
    void right_password() {
        client_->type("geheim");
        client_->key("Return");
    }

    int started_ = 0;
};

// ---- the picture and the intro ----

// The desktop's picture and the intro that wipes it, on each output the part of the headless
// driver's frames of a screen of the outputs' layout (1440x600) where that output stands: every
// frame read is one of them, in their order.
TEST_F(WaylandSaver, ShowsThePictureAndTheIntroAsTheHeadlessDriver) {
    // A push down: every step moves the whole picture, so a step drawn wrong or out of turn shows.
    constexpr int kSpeed = 250;
    const std::string ini = settings(3, kSpeed);
    write_settings(ini);

    // The headless driver's frames from the same picture of the desktop.
    const auto outputs = client_->outputs();
    const int width = outputs[1].x + outputs[1].width;
    const int height = std::max(outputs[0].height, outputs[1].height);
    Picture desktop{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
    for (int i = 0; i < 2; ++i)
        for (int y = 0; y < before_[i].height; ++y)
            for (int x = 0; x < before_[i].width; ++x)
                desktop.pixels[static_cast<std::size_t>(y) * width + outputs[i].x + x] = before_[i].at(x, y);
    ASSERT_TRUE(write_png((dir_ / "desktop.png").string(), desktop));
    const auto frames_dir = dir_ / "frames";
    std::filesystem::create_directories(frames_dir);
    constexpr int kFrames = 24;
    ChildProcess headless(OLVENAR_HEADLESS,
                          {"--screen", std::to_string(width) + "x" + std::to_string(height), "--desktop",
                           (dir_ / "desktop.png").string(), "--profile-dir", (dir_ / "config" / "olvenar").string(),
                           "--shots", frames_dir.string(), "--stop-after", std::to_string(kFrames * kSpeed), "/s"},
                          {}, dir_ / "headless.err");
    ASSERT_EQ(headless.wait_for_exit(60s), 124) << headless.err();
    // Each output's part of each frame, the desktop's picture first.
    std::vector<std::vector<Picture>> expected(2);
    for (int i = 0; i < 2; ++i) expected[i].push_back(without_pointer(before_[i], i));
    for (int n = 1; n <= kFrames; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "%06d.png", n);
        const auto frame = read_png((frames_dir / name).string());
        ASSERT_TRUE(frame) << name;
        for (int i = 0; i < 2; ++i)
            expected[i].push_back(without_pointer(frame->part(outputs[i].x, 0, outputs[i].width, outputs[i].height), i));
    }

    auto saver = start_saver();
    ASSERT_TRUE(wait_for_lock(*saver)) << saver->err();
    // From the lock on, every frame of every output is the next of the driver's, or the same.
    std::vector<std::size_t> reached(2, 0);
    std::vector<int> distinct(2, 1);
    for (const auto until = std::chrono::steady_clock::now() + 15s;
         std::chrono::steady_clock::now() < until && (reached[0] + 3 < expected[0].size() || reached[1] + 3 < expected[1].size());) {
        auto shots = client_->screenshots();
        ASSERT_EQ(shots.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            shots[i] = without_pointer(std::move(shots[i]), i);
            const auto at = std::find(expected[i].begin() + static_cast<long>(reached[i]), expected[i].end(), shots[i]);
            if (at == expected[i].end()) {
                write_png((std::filesystem::temp_directory_path() / ("olvenar-unexpected-" + std::to_string(i) + ".png")).string(), shots[i]);
                FAIL() << "output " << i << " shows no frame of the driver's at or after frame " << reached[i] << " ("
                       << differences(shots[i], expected[i][reached[i]]) << " from that one; kept as olvenar-unexpected-" << i
                       << ".png in the temporary folder)";
            }
            const auto index = static_cast<std::size_t>(at - expected[i].begin());
            distinct[i] += index > reached[i];
            reached[i] = index;
        }
    }
    // Most of the steps were seen, each as it should be: the reads keep up with the ticks.
    EXPECT_GT(distinct[0], kFrames / 2);
    EXPECT_GT(distinct[1], kFrames / 2);
    EXPECT_TRUE(saver->running()) << saver->err();
    // Unprotected: a key ends it, and reaches no client nor the compositor's bindings.
    client_->key("Return");
    EXPECT_EQ(saver->wait_for_exit(kStartUp), 0) << saver->err();
    EXPECT_EQ(keys_logged(), 0) << "a key reached the desktop";
    EXPECT_FALSE(binding_ran()) << "a key binding of the compositor's ran";
    EXPECT_TRUE(desktop_as_before());
}

// ---- the password ----

// From the lock to the right password no output shows a frame of the live desktop, no key
// reaches another client nor runs the compositor's bindings; a key brings the dialog, a
// wrong password leaves it locked, the right one unlocks and the desktop is as before.
TEST_F(WaylandSaver, OnlyTheRightPasswordUnlocks) {
    write_settings(settings(-1, 250) + kProtected);
    auto saver = start_saver();
    Watcher watcher(compositor_->socket(), before_);
    ASSERT_TRUE(wait_for_lock(*saver)) << saver->err();
    ASSERT_TRUE(bring_dialog()) << saver->err();
    ASSERT_TRUE(wrong_password()) << saver->err();
    ASSERT_TRUE(saver->running()) << "a wrong password ended it: " << saver->err();
    client_->key("Return");
    client_->move_by(50, 20);
    client_->click();
    ASSERT_TRUE(bring_dialog()) << saver->err();
    eventually([&] { return watcher.reads() > 50; }, kStartUp);
    watcher.stop();
    right_password();
    EXPECT_EQ(saver->wait_for_exit(kStartUp), 0) << saver->err();
    EXPECT_EQ(watcher.seen(), 0) << "the live desktop showed, " << watcher.first_seen() << " of " << watcher.reads();
    EXPECT_GT(watcher.reads(), 50);
    EXPECT_EQ(keys_logged(), 0) << "keys reached the desktop";
    EXPECT_FALSE(binding_ran()) << "a key binding of the compositor's ran";
    EXPECT_TRUE(desktop_as_before());
}

// The supervisor checks the password itself before it lets the session go: a saver that asks
// to end without the right one, under protection, is a failed saver, and a new one is started
// on the locked session. The saver here is a stand-in (tests/display/stand_in_saver.cpp) beside
// a copy of olvenar, which asks at once.
TEST_F(WaylandSaver, TheSupervisorChecksThePasswordItself) {
    const auto bin = dir_ / "bin";
    std::filesystem::create_directories(bin);
    std::filesystem::copy_file(OLVENAR_BIN, bin / "olvenar");
    std::filesystem::copy_file(OLVENAR_STAND_IN, bin / "olvenar-wayland-saver");
    struct Case {
        const char* asks;
        bool protection;
        bool ends;
    };
    const Case cases[] = {
        {"ask falsch", true, false}, {"ask", true, false}, {"ask ", true, false},
        {"ask geheim", true, true},  {"ask GeHeim", true, true}, {"ask", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.asks) + (c.protection ? ", protected" : ", unprotected"));
        write_settings(settings(-1, 250) + (c.protection ? kProtected : "PWProtected=0\n[ScreenSaver]\nPassword=C..Olb\n"));
        auto env = saver_environment();
        env["OLVENAR_STAND_IN"] = c.asks;
        ChildProcess supervisor((bin / "olvenar").string(), {"/s"}, env, dir_ / ("stand-in-" + std::to_string(++started_) + ".err"));
        if (c.ends) {
            EXPECT_EQ(supervisor.wait_for_exit(kStartUp), 0) << supervisor.err();
            continue;
        }
        ASSERT_TRUE(eventually([&] { return supervisor.err().find("a new saver starts") != std::string::npos; }, kStartUp))
            << supervisor.err();
        EXPECT_NE(supervisor.err().find("asked to end without the password"), std::string::npos) << supervisor.err();
        // The new saver, started again, asks nothing: the supervisor stays until it is ended.
        ASSERT_TRUE(eventually([&] { return drawing_process(supervisor.pid()) > 0; }, kStartUp)) << supervisor.err();
        EXPECT_TRUE(supervisor.running()) << supervisor.err();
        supervisor.signal(SIGTERM);
        EXPECT_EQ(supervisor.wait_for_exit(kStartUp), 0) << supervisor.err();
    }
}

// ---- faults of the drawing process ----

struct FaultCase {
    const char* name;
    int signal;
};

class DrawingFault : public WaylandSaver, public ::testing::WithParamInterface<FaultCase> {};

// Faults at random moments (the intro, the clock, the password dialog): the session stays
// locked on every output, and a new saver takes the lock over and asks for the password.
TEST_P(DrawingFault, LeavesTheSessionLocked) {
    write_settings(settings(-1, 250) + kProtected);
    auto saver = start_saver();
    Watcher watcher(compositor_->socket(), before_);
    ASSERT_TRUE(wait_for_lock(*saver)) << saver->err();
    std::mt19937 random(std::random_device{}());
    for (int fault = 0; fault < 3; ++fault) {
        if (random() % 3 == 2) {
            ASSERT_TRUE(bring_dialog()) << "fault " << fault << ": " << saver->err();
        }
        // Faults closer together than the supervisor's idea of a healthy saver make it back off.
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 1500));
        const pid_t drawing = drawing_process(saver->pid());
        ASSERT_GT(drawing, 0) << saver->err();
        ::kill(drawing, GetParam().signal);
        ASSERT_TRUE(eventually([&] { return drawing_process(saver->pid()) != drawing; }, kStartUp))
            << "fault " << fault << ": no new saver: " << saver->err();
        ASSERT_TRUE(bring_dialog()) << "fault " << fault << ": " << saver->err();
        // The new saver has no intro: the desktop's picture is gone for good.
        watcher.forbid_the_picture();
        ASSERT_TRUE(saver->running()) << saver->err();
        EXPECT_EQ(keys_logged(), 0) << "fault " << fault;
    }
    eventually([&] { return watcher.reads() > 50; }, kStartUp);
    watcher.stop();
    right_password();
    EXPECT_EQ(saver->wait_for_exit(kStartUp), 0) << saver->err();
    EXPECT_EQ(watcher.seen(), 0) << "the live desktop showed, " << watcher.first_seen() << " of " << watcher.reads();
    EXPECT_EQ(keys_logged(), 0);
    EXPECT_TRUE(desktop_as_before());
}

INSTANTIATE_TEST_SUITE_P(Signals, DrawingFault,
                         ::testing::Values(FaultCase{"Kill", SIGKILL}, FaultCase{"Segv", SIGSEGV},
                                           FaultCase{"Stop", SIGSTOP}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- outputs that come and go ----

// An output added during the lock is covered at once: the first frame read of it is the
// saver's (black and the clock), not sway's own red for an output without a lock surface, nor
// the empty desktop's grey. One removed is dropped and the others stay locked.
TEST_F(WaylandSaver, CoversAnOutputAddedAndDropsOneRemoved) {
    write_settings(settings(-3, 250) + kProtected);
    auto saver = start_saver();
    Watcher watcher(compositor_->socket(), before_);
    ASSERT_TRUE(wait_for_lock(*saver)) << saver->err();
    ASSERT_EQ(compositor_->swaymsg({"create_output"}), 0);
    std::optional<Output> added;
    ASSERT_TRUE(eventually(
        [&] {
            for (const Output& o : client_->outputs())
                if (o.name != "HEADLESS-1" && o.name != "HEADLESS-2") added = o;
            return added.has_value();
        },
        kStartUp));
    const auto first = client_->screenshot(*added);
    ASSERT_TRUE(first);
    // Nothing but black and the clock's one colour.
    std::map<std::uint32_t, int> colours;
    for (const std::uint32_t px : first->pixels) ++colours[px];
    EXPECT_GT(colours[0], static_cast<int>(first->pixels.size()) * 9 / 10) << added->name << " is not the saver's";
    EXPECT_EQ(colours[0xFF0000], 0) << added->name << " is not covered";
    ASSERT_EQ(compositor_->swaymsg({"output", added->name, "unplug"}), 0);
    ASSERT_TRUE(eventually([&] { return client_->outputs().size() == 2; }, kStartUp));
    ASSERT_TRUE(saver->running()) << saver->err();
    ASSERT_TRUE(bring_dialog()) << saver->err();
    watcher.stop();
    right_password();
    EXPECT_EQ(saver->wait_for_exit(kStartUp), 0) << saver->err();
    EXPECT_EQ(watcher.seen(), 0) << watcher.first_seen();
}

// ---- without protection ----

// The pointer's first position on the lock is where it was first seen (sway tells a client
// where the pointer is at its first move over it): 3 pixels away from it it runs on, 4 away
// ends it.
TEST_F(WaylandSaver, UnprotectedEndsOnAMoveOfFourPixels) {
    write_settings(settings(-3, 250));
    auto saver = start_saver();
    ASSERT_TRUE(wait_for_lock(*saver)) << saver->err();
    client_->move_by(0, 1);
    client_->move_by(3, 0);
    // A wrong end would come with the next events: the ticks of half a second.
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(saver->running()) << "a move of 3 pixels ended it: " << saver->err();
    client_->move_by(1, 0);
    EXPECT_EQ(saver->wait_for_exit(kStartUp), 0) << saver->err();
    EXPECT_EQ(keys_logged(), 0);
}

// Started by swayidle after its timeout, as the manual says to set it up.
TEST_F(WaylandSaver, SwayidleStartsIt) {
    if (!display_test::find_on_path("swayidle")) GTEST_SKIP() << "swayidle not found";
    write_settings(settings(-3, 250));
    auto env = saver_environment();
    env["SWAYSOCK"] = compositor_->environment().at("SWAYSOCK");
    ChildProcess idle("swayidle", {"-w", "timeout", "2", std::string(OLVENAR_BIN) + " /s"}, env, dir_ / "swayidle.err");
    ASSERT_TRUE(eventually([&] { return desktop_hidden(); }, kStartUp)) << idle.err();
    client_->key("space");
    // Waiting for the saver's end (-w), swayidle ends itself only then: long before its
    // timeout could start another.
    idle.signal(SIGTERM);
    EXPECT_TRUE(idle.wait_for_exit(kStartUp)) << idle.err();
    EXPECT_TRUE(desktop_as_before());
}

}  // namespace
}  // namespace wayland_test
