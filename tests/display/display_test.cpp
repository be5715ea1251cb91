// The saver on a real X server (Xvfb): what it shows, what ends it, what it holds.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "child_process.h"
#include "eventually.h"
#include "saver_env.h"
#include "x_client.h"
#include "x_server.h"

namespace display_test {
namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// Start-up under the sanitizers on a busy machine is slow; the saver itself reacts at once.
constexpr auto kStartUp = 20s;
// Its end under the sanitizers (the leak check) on a busy machine takes a while too.
constexpr auto kReaction = 3s;

bool is_one_line(const std::string& text) {
    return !text.empty() && text.back() == '\n' && std::count(text.begin(), text.end(), '\n') == 1;
}

class SaverOnDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(find_on_path("xdotool"))
            << "xdotool is not installed (Debian package xdotool, which scripts/install-deps.sh installs)";
        std::string why;
        server_ = XServer::start(kWidth, kHeight, dir_ / "xvfb.log", why, server_options());
        ASSERT_TRUE(server_) << why;
        x_ = XClient::connect(server_->display());
        ASSERT_TRUE(x_) << "cannot connect to " << server_->display();
        x_->set_root_picture(desktop_);
        std::filesystem::create_directories(dir_ / "config" / "olvenar");
        std::filesystem::create_directories(dir_ / "run");
        ::chmod((dir_ / "run").c_str(), 0700);
    }

    // More of the X server's options, for a server unlike the usual one.
    virtual std::vector<std::string> server_options() const { return {}; }

    void write_settings(const std::string& ini) {
        std::ofstream(dir_ / "config" / "olvenar" / "control.ini", std::ios::binary) << ini;
    }

    std::unique_ptr<ChildProcess> start_saver(const Environment& extra = {}) {
        Environment env = saver_environment(dir_, server_->display());
        for (const auto& [name, value] : extra) env[name] = value;
        return std::make_unique<ChildProcess>(OLVENAR_BIN, std::vector<std::string>{"/s"}, env,
                                              dir_ / ("saver-" + std::to_string(++started_) + ".err"));
    }

    // A saver with the clock alone, ticking four times a second.
    std::unique_ptr<ChildProcess> start_clock_saver() {
        write_settings(settings(-3, 250));
        return start_saver();
    }

    // The saver is up once one window covers the screen and it holds keyboard and pointer.
    ::testing::AssertionResult wait_for_saver(ChildProcess& saver) {
        const bool up = eventually(
            [&] {
                if (!saver.running()) return true;
                const auto windows = x_->viewable_windows();
                return windows.size() == 1 && windows[0].width == kWidth && windows[0].height == kHeight &&
                       x_->keyboard_held_elsewhere() && x_->pointer_held_elsewhere();
            },
            kStartUp);
        if (!saver.running()) return ::testing::AssertionFailure() << "the saver ended: " << saver.err();
        if (!up) {
            const auto windows = x_->viewable_windows();
            auto failure = ::testing::AssertionFailure() << "no screen-covering window holding the input appeared; "
                                                         << windows.size() << " window(s):";
            for (const TopWindow& w : windows) failure << " " << w.width << "x" << w.height << "+" << w.x << "+" << w.y;
            return failure << "; keyboard held: " << x_->keyboard_held_elsewhere()
                           << ", pointer held: " << x_->pointer_held_elsewhere() << "; saver says: " << saver.err();
        }
        return ::testing::AssertionSuccess();
    }

    void xdotool(const std::vector<std::string>& args) {
        ASSERT_EQ(run_to_end("xdotool", args, {{"DISPLAY", server_->display()}}), 0) << "xdotool " << args[0];
    }

    TempDir dir_;
    const Picture desktop_ = test_pattern(kWidth, kHeight);
    std::unique_ptr<XServer> server_;
    std::unique_ptr<XClient> x_;
    int started_ = 0;
};

TEST_F(SaverOnDisplay, CoversTheScreenWithTheDesktopItCaptured) {
    // No tick while the test looks: the intro would change the picture.
    write_settings(settings(-1, 60000));
    ASSERT_EQ(x_->screenshot(), desktop_);
    auto saver = start_saver();
    ASSERT_TRUE(wait_for_saver(*saver));

    const auto windows = x_->viewable_windows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_TRUE(windows[0].override_redirect);
    EXPECT_EQ(windows[0].x, 0);
    EXPECT_EQ(windows[0].y, 0);
    EXPECT_EQ(x_->screenshot(), desktop_);

    // From now on nothing of the root window can show through: what is seen is the saver's.
    x_->set_root_colour(0xFF0000);
    x_->flash_window(100, 100, 600, 400, 0x00FF00);
    EXPECT_TRUE(eventually([&] { return x_->screenshot() == desktop_; }, 5s));

    const auto icon = x_->icon_size(windows[0].id);
    ASSERT_TRUE(icon);
    EXPECT_GT(icon->first, 0);
    EXPECT_GT(icon->second, 0);
    EXPECT_TRUE(eventually([&] { return x_->pointer_invisible(); }, 5s));

    saver->signal(SIGTERM);
    EXPECT_EQ(saver->wait_for_exit(kStartUp), 0) << saver->err();
}

// A server that shares no memory with its clients, as one on another machine: the desktop
// is read and the screen shown over the connection.
class SaverOnDisplayWithoutSharedMemory : public SaverOnDisplay {
protected:
    std::vector<std::string> server_options() const override { return {"-extension", "MIT-SHM"}; }
};

TEST_F(SaverOnDisplayWithoutSharedMemory, ShowsTheDesktopItCapturedAndTheClock) {
    write_settings(settings(-3, 3000));
    auto saver = start_saver();
    ASSERT_TRUE(wait_for_saver(*saver));
    EXPECT_TRUE(eventually([&] { return x_->screenshot() == desktop_; }, 5s));
    // Then the first tick leaves black and one time.
    EXPECT_TRUE(eventually(
        [&] {
            const Picture shot = x_->screenshot();
            return std::count(shot.pixels.begin(), shot.pixels.end(), 0u) > kWidth * kHeight - 5000;
        },
        kStartUp));
    saver->signal(SIGTERM);
    EXPECT_EQ(saver->wait_for_exit(kStartUp), 0) << saver->err();
}

TEST_F(SaverOnDisplay, FirstTickWithoutIntroLeavesBlackAndOneTime) {
    // Ticks 5 s apart, so that exactly one has come when the screen is read, even on a busy
    // machine under the sanitizers.
    write_settings(settings(-3, 5000));
    auto saver = start_saver();
    ASSERT_TRUE(wait_for_saver(*saver));
    ASSERT_TRUE(eventually([&] { return x_->screenshot() != desktop_; }, kStartUp));
    // The tick's upload is complete once two reads 200 ms apart agree; on a busy machine
    // that takes longer than on a quiet one, and the next tick is still 5 s away.
    Picture shot = x_->screenshot();
    ASSERT_TRUE(eventually(
        [&] {
            std::this_thread::sleep_for(200ms);
            Picture again = x_->screenshot();
            const bool settled = again == shot;
            shot = std::move(again);
            return settled;
        },
        1500ms));

    int left = kWidth, top = kHeight, right = 0, bottom = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (shot.at(x, y) != 0) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
    ASSERT_LT(left, right) << "nothing but black: no time drawn";
    // "HH:MM" in the default font is some 30 by 13 pixels; two copies at random places
    // would span far more.
    EXPECT_LT(right - left, 200);
    EXPECT_LT(bottom - top, 100);
    saver->signal(SIGTERM);
    EXPECT_EQ(saver->wait_for_exit(kStartUp), 0) << saver->err();
}

struct PointerCase {
    int pixels;
    bool ends;
};

class PointerMove : public SaverOnDisplay, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(PointerMove, EndsTheSaverOnlyWhenFarEnough) {
    write_settings(settings(-3, 250));
    auto saver = start_saver();
    ASSERT_TRUE(wait_for_saver(*saver));
    xdotool({"mousemove_relative", "--", std::to_string(GetParam().pixels), "0"});
    const auto code = saver->wait_for_exit(kReaction);
    if (GetParam().ends) {
        EXPECT_EQ(code, 0) << saver->err();
        return;
    }
    EXPECT_FALSE(code) << "ended with " << code.value_or(-1);
    saver->signal(SIGTERM);
    EXPECT_EQ(saver->wait_for_exit(kStartUp), 0) << saver->err();
}

INSTANTIATE_TEST_SUITE_P(Distances, PointerMove, ::testing::Values(PointerCase{5, true}, PointerCase{2, false}),
                         [](const auto& info) { return "By" + std::to_string(info.param.pixels) + "Pixels"; });

class InputThatEnds : public SaverOnDisplay, public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(InputThatEnds, EndsTheSaverWithZero) {
    write_settings(settings(-3, 250));
    auto saver = start_saver();
    ASSERT_TRUE(wait_for_saver(*saver));
    xdotool(GetParam());
    EXPECT_EQ(saver->wait_for_exit(kReaction), 0) << saver->err();
}

INSTANTIATE_TEST_SUITE_P(Keys, InputThatEnds,
                         ::testing::Values(std::vector<std::string>{"key", "a"}, std::vector<std::string>{"key", "Escape"},
                                           std::vector<std::string>{"key", "alt+Tab"},
                                           // Keys without a code of their own are key presses too.
                                           std::vector<std::string>{"key", "Super_L"}, std::vector<std::string>{"key", "Menu"},
                                           std::vector<std::string>{"key", "alt+F4"},
                                           std::vector<std::string>{"click", "1"}, std::vector<std::string>{"click", "2"},
                                           std::vector<std::string>{"click", "3"},
                                           // the wheel's four directions and the side buttons
                                           std::vector<std::string>{"click", "4"}, std::vector<std::string>{"click", "5"},
                                           std::vector<std::string>{"click", "6"}, std::vector<std::string>{"click", "7"},
                                           std::vector<std::string>{"click", "8"}, std::vector<std::string>{"click", "9"}),
                         [](const auto& info) {
                             std::string name = info.param[0] + "_" + info.param[1];
                             std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

// What another X client may do to the saver's window, by xdotool, given the saver's
// window and a window of the test's own.
struct Disturbance {
    const char* name;
    std::vector<std::string> (*command)(const std::string& saver, const std::string& other);
};

class WindowDisturbed : public SaverOnDisplay, public ::testing::WithParamInterface<Disturbance> {};

TEST_P(WindowDisturbed, SaverComesBackOnTopHoldingTheInput) {
    auto saver = start_clock_saver();
    ASSERT_TRUE(wait_for_saver(*saver));
    const unsigned long saver_window = x_->viewable_windows().back().id;
    const unsigned long other = x_->open_window(100, 100, 300, 200);
    const auto saver_holds_on_top = [&] {
        const auto windows = x_->viewable_windows();
        return !windows.empty() && windows.back().id == saver_window && x_->keyboard_held_elsewhere() &&
               x_->pointer_held_elsewhere();
    };
    // A new window goes on top; the saver goes above it again.
    ASSERT_TRUE(eventually(saver_holds_on_top, 5s)) << saver->err();

    xdotool(GetParam().command(std::to_string(saver_window), std::to_string(other)));
    EXPECT_TRUE(eventually(saver_holds_on_top, 5s)) << saver->err();
    ASSERT_TRUE(saver->running()) << saver->err();
    // And the input still reaches it.
    xdotool({"key", "a"});
    EXPECT_EQ(saver->wait_for_exit(kReaction), 0) << saver->err();
}

INSTANTIATE_TEST_SUITE_P(
    ByAnotherClient, WindowDisturbed,
    ::testing::Values(
        Disturbance{"Unmapped", [](const std::string& saver, const std::string&) {
                        return std::vector<std::string>{"windowunmap", saver};
                    }},
        Disturbance{"UnmappedThenFocusElsewhere", [](const std::string& saver, const std::string& other) {
                        return std::vector<std::string>{"windowunmap", saver, "windowfocus", other};
                    }},
        Disturbance{"FocusElsewhere", [](const std::string&, const std::string& other) {
                        return std::vector<std::string>{"windowfocus", other};
                    }},
        Disturbance{"OtherRaised", [](const std::string&, const std::string& other) {
                        return std::vector<std::string>{"windowraise", other};
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing done to the saver's window frees the keyboard (the grabs are the root window's):
// another program that holds it when the saver starts does.
TEST_F(SaverOnDisplay, SaverThatCannotHoldTheKeyboardEndsWithOneLine) {
    const unsigned long own = x_->open_window(0, 0, 50, 50);
    ASSERT_TRUE(x_->take_keyboard(own));
    auto saver = start_clock_saver();
    EXPECT_EQ(saver->wait_for_exit(kStartUp), 1) << saver->err();
    EXPECT_TRUE(is_one_line(saver->err())) << saver->err();
    EXPECT_NE(saver->err().find("keyboard"), std::string::npos) << saver->err();
    // The instance lock went with it: the next saver starts.
    x_->let_keyboard_go();
    x_->close_window(own);
    auto next = start_saver();
    ASSERT_TRUE(wait_for_saver(*next));
    next->signal(SIGTERM);
    EXPECT_EQ(next->wait_for_exit(kStartUp), 0) << next->err();
}

struct SignalCase {
    const char* name;
    int number;
    bool ignored_before;  // as a background job of a script starts with SIGINT
};

class Signal : public SaverOnDisplay, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(Signal, EndsTheSaverCleanly) {
    std::unique_ptr<ChildProcess> saver;
    if (GetParam().ignored_before) {
        // The shell's trap is inherited across exec.
        saver = std::make_unique<ChildProcess>("/bin/sh", std::vector<std::string>{"-c", "trap '' INT; exec \"$0\" /s", OLVENAR_BIN},
                                               saver_environment(dir_, server_->display()), dir_ / "saver.err");
    } else {
        saver = start_saver();
    }
    ASSERT_TRUE(wait_for_saver(*saver));
    saver->signal(GetParam().number);
    EXPECT_EQ(saver->wait_for_exit(kStartUp), 0) << saver->err();
    // The server takes its time to see the connection closed.
    EXPECT_TRUE(eventually([&] { return x_->viewable_windows().empty() && !x_->keyboard_held_elsewhere(); }, 5s));
}

INSTANTIATE_TEST_SUITE_P(Termination, Signal,
                         ::testing::Values(SignalCase{"SIGTERM", SIGTERM, false}, SignalCase{"SIGINT", SIGINT, false},
                                           SignalCase{"SIGHUP", SIGHUP, false}, SignalCase{"SIGQUIT", SIGQUIT, false},
                                           SignalCase{"SIGINTIgnoredBefore", SIGINT, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaverOnDisplay, SecondSaverExitsAtOnceWithZero) {
    auto first = start_saver();
    ASSERT_TRUE(wait_for_saver(*first));
    auto second = start_saver();
    EXPECT_EQ(second->wait_for_exit(kStartUp), 0) << second->err();
    EXPECT_TRUE(first->running());
    EXPECT_EQ(x_->viewable_windows().size(), 1u);
    first->signal(SIGTERM);
    EXPECT_EQ(first->wait_for_exit(kStartUp), 0) << first->err();
}

TEST_F(SaverOnDisplay, LostDisplayEndsWithOneLine) {
    auto saver = start_saver();
    ASSERT_TRUE(wait_for_saver(*saver));
    x_.reset();
    server_->kill();
    const auto code = saver->wait_for_exit(kStartUp);
    ASSERT_TRUE(code) << "still running without its display";
    EXPECT_NE(*code, 0);
    EXPECT_LT(*code, 128) << "killed by a signal";
    EXPECT_TRUE(is_one_line(saver->err())) << saver->err();
    EXPECT_NE(saver->err().find("lost the connection"), std::string::npos) << saver->err();
}

TEST_F(SaverOnDisplay, TrialWindowIsAnOrdinaryWindowShowingItsPartOfTheDesktop) {
    write_settings(settings(-1, 60000));
    auto saver = start_saver({{"OLVENAR_WINDOWED", "640x480"}});
    // Centred on the monitor, where a desktop without a window manager leaves it.
    const int left = (kWidth - 640) / 2, top = (kHeight - 480) / 2;
    ASSERT_TRUE(eventually(
        [&] {
            const auto windows = x_->viewable_windows();
            return !saver->running() || (windows.size() == 1 && windows[0].width == 640 && windows[0].height == 480);
        },
        kStartUp));
    ASSERT_TRUE(saver->running()) << saver->err();
    const auto windows = x_->viewable_windows();
    EXPECT_FALSE(windows[0].override_redirect);
    EXPECT_EQ(windows[0].x, left);
    EXPECT_EQ(windows[0].y, top);
    EXPECT_FALSE(x_->keyboard_held_elsewhere());
    EXPECT_FALSE(x_->pointer_held_elsewhere());
    x_->set_root_colour(0xFF0000);
    x_->flash_window(left, top, 640, 480, 0x00FF00);
    const Picture part = desktop_.part(left, top, 640, 480);
    EXPECT_TRUE(eventually([&] { return x_->screenshot(left, top, 640, 480) == part; }, 5s));
    saver->signal(SIGTERM);
    EXPECT_EQ(saver->wait_for_exit(kStartUp), 0) << saver->err();
}

// Another process holds the settings' lock (a slow editor, a stuck saver of the collection):
// the saver's one write, the intro choice on its first tick, waits only a moment, and a key
// or SIGTERM still ends it.
class HeldSettingsLock : public SaverOnDisplay, public ::testing::WithParamInterface<const char*> {};

TEST_P(HeldSettingsLock, StillEndsTheSaver) {
    write_settings("[Screen Saver.Olvenar Dad4]\nSpeed=100\n");
    const std::filesystem::path lock = dir_ / "config" / "olvenar" / ".control.ini.lock";
    // Not handed on to the saver, whose own opening of the lock the test waits for.
    const int held = ::open(lock.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    auto saver = start_saver();
    ASSERT_TRUE(wait_for_saver(*saver));
    // Into the first tick's wait for the lock: the saver (under its guardian) has it open.
    const auto waits_for_lock = [&] {
        const pid_t child = first_child(saver->pid());
        std::error_code ec;
        for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(child) + "/fd", ec))
            if (std::filesystem::read_symlink(fd.path(), ec) == lock) return true;
        return false;
    };
    ASSERT_TRUE(eventually(waits_for_lock, kStartUp)) << saver->err();
    if (std::string(GetParam()) == "SIGTERM") {
        saver->signal(SIGTERM);
    } else {
        xdotool({"key", "a"});
    }
    EXPECT_EQ(saver->wait_for_exit(kReaction + 2s), 0) << saver->err();
    ::close(held);
    EXPECT_TRUE(is_one_line(saver->err())) << saver->err();
    EXPECT_NE(saver->err().find("control.ini"), std::string::npos) << saver->err();
}

INSTANTIATE_TEST_SUITE_P(Endings, HeldSettingsLock, ::testing::Values("SIGTERM", "Key"),
                         [](const auto& info) { return std::string(info.param); });

// The settings as an ordinary window of the desktop, driven by another program's input.
class ConfigureOnDisplay : public SaverOnDisplay {
protected:
    std::unique_ptr<ChildProcess> start_configure() {
        return std::make_unique<ChildProcess>(OLVENAR_BIN, std::vector<std::string>{},
                                              saver_environment(dir_, server_->display()), dir_ / "configure.err");
    }
    // The window that the desktop lists under the dialog's title; 0 when none came.
    unsigned long dialog_window(ChildProcess& program) {
        unsigned long found = 0;
        eventually(
            [&] {
                for (const TopWindow& w : x_->viewable_windows())
                    if (x_->title(w.id) == "Olvenar: Dad 4") found = w.id;
                return found != 0 || !program.running();
            },
            kStartUp);
        return found;
    }
    std::string settings_file() {
        std::ifstream in(dir_ / "config" / "olvenar" / "control.ini", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

TEST_F(ConfigureOnDisplay, IsAWindowOfItsTitleThatTypedKeysDriveToOk) {
    write_settings(settings(-3, 250));
    auto program = start_configure();
    const unsigned long dialog = dialog_window(*program);
    ASSERT_NE(dialog, 0u) << program->err();
    EXPECT_FALSE(x_->viewable_windows().back().override_redirect);
    EXPECT_TRUE(x_->icon_size(dialog));
    // The interval box has the focus, its text selected.
    xdotool({"windowfocus", "--sync", std::to_string(dialog)});
    xdotool({"type", "987"});
    xdotool({"key", "Return"});
    ASSERT_TRUE(program->wait_for_exit(kStartUp)) << program->err();
    EXPECT_NE(settings_file().find("Speed=987"), std::string::npos) << settings_file();
}

TEST_F(ConfigureOnDisplay, TheDesktopsCloseButtonIsTheCloseCommand) {
    write_settings(settings(-3, 250));
    const std::string before = settings_file();
    auto program = start_configure();
    const unsigned long dialog = dialog_window(*program);
    ASSERT_NE(dialog, 0u) << program->err();
    xdotool({"windowfocus", "--sync", std::to_string(dialog)});
    xdotool({"type", "987"});
    x_->ask_to_close(dialog);
    ASSERT_TRUE(program->wait_for_exit(kStartUp)) << "the close request did nothing";
    EXPECT_EQ(settings_file(), before);
}

TEST_F(ConfigureOnDisplay, WhileADialogIsOverItTheCloseButtonWaits) {
    auto program = start_configure();
    const unsigned long dialog = dialog_window(*program);
    ASSERT_NE(dialog, 0u) << program->err();
    const auto windows_up = [&] { return x_->viewable_windows().size(); };
    xdotool({"windowfocus", "--sync", std::to_string(dialog)});
    xdotool({"key", "F1"});  // the Info dialog, over it
    ASSERT_TRUE(eventually([&] { return windows_up() == 2; }, kStartUp));
    x_->ask_to_close(dialog);
    EXPECT_FALSE(program->wait_for_exit(kReaction)) << "closed under the Info dialog";
    xdotool({"key", "Escape"});
    ASSERT_TRUE(eventually([&] { return windows_up() == 1; }, kStartUp));
    x_->ask_to_close(dialog);
    EXPECT_TRUE(program->wait_for_exit(kStartUp)) << program->err();
}

TEST_F(ConfigureOnDisplay, MovesByItsCaption) {
    auto program = start_configure();
    const unsigned long dialog = dialog_window(*program);
    ASSERT_NE(dialog, 0u) << program->err();
    const auto place = [&]() -> std::optional<TopWindow> {
        for (const TopWindow& w : x_->viewable_windows())
            if (w.id == dialog) return w;
        return std::nullopt;
    };
    const std::optional<TopWindow> before = place();
    ASSERT_TRUE(before);
    // The caption's rows, above the controls (the interval's caret blinks).
    const auto caption = [&](const TopWindow& w) { return x_->screenshot(w.x, w.y, w.width, 20); };
    ASSERT_TRUE(eventually([&] { return caption(*before).at(before->width / 2, 8) != desktop_.at(before->x + before->width / 2, before->y + 8); }, kStartUp));
    const Picture shown = caption(*before);
    const int x = before->x + before->width / 2, y = before->y + 8;
    xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
    xdotool({"mousedown", "1"});
    xdotool({"mousemove", "--sync", std::to_string(x + 60), std::to_string(y + 40)});
    xdotool({"mousemove", "--sync", std::to_string(x + 150), std::to_string(y + 110)});
    xdotool({"mouseup", "1"});
    ASSERT_TRUE(eventually(
        [&] {
            const std::optional<TopWindow> now = place();
            return now && now->x == before->x + 150 && now->y == before->y + 110;
        },
        kStartUp))
        << "the window did not follow the pointer";
    const std::optional<TopWindow> after = place();
    ASSERT_TRUE(after);
    EXPECT_TRUE(eventually([&] { return caption(*after) == shown; }, kStartUp)) << "the caption did not come along";
    // Moved, it still does its work.
    xdotool({"windowfocus", "--sync", std::to_string(dialog)});
    xdotool({"key", "Escape"});
    EXPECT_TRUE(program->wait_for_exit(kStartUp)) << program->err();
}

// The configure dialog among a window manager's windows, as on a user's desktop.
class ConfigureUnderAWindowManager : public ConfigureOnDisplay {
protected:
    void SetUp() override {
        ConfigureOnDisplay::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(find_on_path("openbox")) << "openbox is not installed (scripts/install-deps.sh installs it)";
        wm_ = std::make_unique<ChildProcess>(
            "openbox", std::vector<std::string>{"--sm-disable"},
            Environment{{"DISPLAY", server_->display()}, {"HOME", (dir_ / "home").string()}, {"XDG_CONFIG_HOME", ""}},
            dir_ / "openbox.err");
        ASSERT_TRUE(eventually([&] { return x_->window_manager_running(); }, kStartUp)) << "openbox did not start";
        // Its check window comes before it manages new windows: one of the test's own,
        // listed, shows it does.
        const unsigned long probe = open_listed_window(0, 0, 10, 10);
        ASSERT_NE(probe, 0u) << "openbox manages no window";
        x_->close_window(probe);
        ASSERT_TRUE(eventually([&] { return x_->listed_windows().empty(); }, kStartUp));
    }
    // A window of the test's own that the window manager lists; a window mapped while it
    // is still starting up may stay unmanaged, so it is opened again until it is listed.
    unsigned long open_listed_window(int x, int y, int width, int height) {
        unsigned long window = 0;
        int looks = 0;
        const bool listed = eventually(
            [&] {
                const std::vector<unsigned long> all = x_->listed_windows();
                if (window && std::find(all.begin(), all.end(), window) != all.end()) return true;
                if (looks++ % 25 == 0) {
                    if (window) x_->close_window(window);
                    window = x_->open_window(x, y, width, height);
                }
                return false;
            },
            kStartUp);
        return listed ? window : 0;
    }
    // The window the window manager lists under the dialog's title; 0 when none came.
    unsigned long listed_dialog(ChildProcess& program) {
        unsigned long found = 0;
        eventually(
            [&] {
                for (const unsigned long w : x_->listed_windows())
                    if (x_->title(w) == "Olvenar: Dad 4") found = w;
                return found != 0 || !program.running();
            },
            kStartUp);
        return found;
    }
    std::unique_ptr<ChildProcess> wm_;
};

TEST_F(ConfigureUnderAWindowManager, IsListedForTheTaskBarAndAltTabSwitchesToItAndBack) {
    auto program = start_configure();
    const unsigned long dialog = listed_dialog(*program);
    ASSERT_NE(dialog, 0u) << program->err();
    const std::vector<std::string> states = x_->states(dialog);
    EXPECT_EQ(std::count(states.begin(), states.end(), "_NET_WM_STATE_SKIP_TASKBAR"), 0);
    EXPECT_TRUE(x_->icon_size(dialog));
    const unsigned long other = x_->open_window(900, 500, 300, 200);
    ASSERT_TRUE(eventually([&] { return x_->listed_windows().size() == 2; }, kStartUp));
    xdotool({"windowactivate", "--sync", std::to_string(dialog)});
    ASSERT_TRUE(eventually([&] { return x_->active_window() == dialog; }, kStartUp));
    xdotool({"key", "alt+Tab"});
    ASSERT_TRUE(eventually([&] { return x_->active_window() == other; }, kStartUp)) << "Alt+Tab did not leave it";
    xdotool({"key", "alt+Tab"});
    ASSERT_TRUE(eventually([&] { return x_->active_window() == dialog; }, kStartUp)) << "Alt+Tab did not come back";
    // Back with the keyboard: typing reaches the interval.
    xdotool({"type", "987"});
    xdotool({"key", "Return"});
    ASSERT_TRUE(program->wait_for_exit(kStartUp)) << program->err();
    EXPECT_NE(settings_file().find("Speed=987"), std::string::npos) << settings_file();
}

TEST_F(ConfigureUnderAWindowManager, MovesByItsCaption) {
    auto program = start_configure();
    const unsigned long dialog = listed_dialog(*program);
    ASSERT_NE(dialog, 0u) << program->err();
    // The window manager places it first.
    std::pair<int, int> before{-1, -1};
    ASSERT_TRUE(eventually(
        [&] {
            const std::pair<int, int> now = x_->position(dialog).value_or(std::pair{-1, -1});
            const bool settled = now == before && now.first >= 0;
            before = now;
            return settled;
        },
        kStartUp));
    const int x = before.first + 150, y = before.second + 8;
    xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
    xdotool({"mousedown", "1"});
    xdotool({"mousemove", "--sync", std::to_string(x + 60), std::to_string(y + 40)});
    xdotool({"mousemove", "--sync", std::to_string(x + 200), std::to_string(y + 120)});
    xdotool({"mouseup", "1"});
    EXPECT_TRUE(eventually([&] { return x_->position(dialog) == std::pair{before.first + 200, before.second + 120}; },
                           kStartUp))
        << "the window did not follow the pointer";
}

// "/c" from the desktop's settings: the program that started it is the active window, and the
// dialog belongs to it, placed at (8, 16) dialog units of its client area and kept above it.
TEST_F(ConfigureUnderAWindowManager, SlashCIsOwnedByTheActiveWindowAndPlacedInItsClientArea) {
    const unsigned long other = open_listed_window(200, 150, 500, 380);
    ASSERT_NE(other, 0u) << "the window manager does not list a window of another program";
    xdotool({"windowactivate", "--sync", std::to_string(other)});
    ASSERT_TRUE(eventually([&] { return x_->active_window() == other; }, kStartUp));
    std::pair<int, int> client{-1, -1};
    ASSERT_TRUE(eventually([&] {
        const auto now = x_->position(other).value_or(std::pair{-1, -1});
        const bool settled = now == client && now.first >= 0;
        client = now;
        return settled;
    }, kStartUp));
    ChildProcess program(OLVENAR_BIN, {"/c"}, saver_environment(dir_, server_->display()), dir_ / "configure.err");
    const unsigned long dialog = listed_dialog(program);
    ASSERT_NE(dialog, 0u) << program.err();
    EXPECT_EQ(x_->transient_for(dialog), other);
    // At 96 dpi the dialog's 8-point Arial makes a unit 7/4 pixels wide and 12/8 high, and
    // the modal frame (5 pixels) and the caption with its line (19) lie above its client area.
    const std::pair<int, int> expected{client.first + 8 * 7 / 4 - 5, client.second + 16 * 12 / 8 - 5 - 19};
    EXPECT_TRUE(eventually([&] { return x_->position(dialog) == expected; }, kStartUp))
        << "at " << x_->position(dialog).value_or(std::pair{-1, -1}).first << ", "
        << x_->position(dialog).value_or(std::pair{-1, -1}).second << ", not " << expected.first << ", "
        << expected.second;
    // Activating the other window leaves the dialog above it.
    xdotool({"windowactivate", std::to_string(other)});
    const auto above = [&] {
        const std::vector<unsigned long> order = x_->stacking();
        const auto o = std::find(order.begin(), order.end(), other), d = std::find(order.begin(), order.end(), dialog);
        return o != order.end() && d != order.end() && d > o;
    };
    EXPECT_TRUE(eventually(above, kStartUp));
    xdotool({"windowactivate", "--sync", std::to_string(dialog)});
    xdotool({"key", "Escape"});
    EXPECT_TRUE(program.wait_for_exit(kStartUp)) << program.err();
}

struct StartFailure {
    const char* name;
    Environment env;
    int exit_code;
    const char* says;
    friend void PrintTo(const StartFailure& f, std::ostream* os) { *os << f.name; }
};

class SaverCannotStart : public ::testing::TestWithParam<StartFailure> {};

TEST_P(SaverCannotStart, SaysWhyInOneLine) {
    TempDir dir;
    Environment env = saver_environment(dir, "");
    for (const auto& [name, value] : GetParam().env) env[name] = value;
    ChildProcess saver(OLVENAR_BIN, {"/s"}, env, dir / "saver.err");
    EXPECT_EQ(saver.wait_for_exit(kStartUp), GetParam().exit_code) << saver.err();
    EXPECT_TRUE(is_one_line(saver.err())) << saver.err();
    EXPECT_NE(saver.err().find(GetParam().says), std::string::npos) << saver.err();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaverCannotStart,
    ::testing::Values(StartFailure{"NoDisplayAtAll", {}, 69, "olvenar-headless"},
                      // Its guard tells it, and starts nothing to fail again.
                      StartFailure{"UnreachableDisplay", {{"DISPLAY", ":4999"}}, 1, "no X server listens there"},
                      StartFailure{"BadWindowSize", {{"OLVENAR_WINDOWED", "big"}}, 2, "OLVENAR_WINDOWED"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the password dialog on the real display ----

// A dialog's caption on the 1920-wide screen.
int navy_rows(const Picture& p) { return navy_rows(p, 200); }

TEST_F(SaverOnDisplay, APasswordTypedIntoTheDialogEndsTheSaverAndAWrongOneDoesNot) {
    // "geheim", upper-cased and scrambled as the collection stores it.
    write_settings(settings(-3, 250) + "PWProtected=1\n[ScreenSaver]\nPassword=C..Olb\n");
    auto saver = start_saver();
    ASSERT_TRUE(wait_for_saver(*saver));

    xdotool({"key", "a"});
    // The dialog shows over the clock, inside the saver's own window, which still holds the input.
    ASSERT_TRUE(eventually([&] { return navy_rows(x_->screenshot()) > 10; }, kStartUp)) << saver->err();
    EXPECT_EQ(x_->viewable_windows().size(), 1u);
    EXPECT_TRUE(x_->keyboard_held_elsewhere()) << "another client could take the keyboard";
    EXPECT_TRUE(x_->pointer_held_elsewhere());
    EXPECT_GT(pixels_of(x_->screenshot(), 0xFFFF00), 100) << "the exclamation icon";

    xdotool({"type", "--delay", "20", "falsch"});
    xdotool({"key", "Return"});
    EXPECT_TRUE(eventually([&] { return pixels_of(x_->screenshot(), 0xFF0000) > 100; }, kStartUp)) << "the hand icon";
    xdotool({"key", "Return"});
    EXPECT_TRUE(eventually([&] { return navy_rows(x_->screenshot()) == 0; }, kStartUp));
    EXPECT_FALSE(saver->wait_for_exit(kReaction)) << "a wrong password ended the saver";
    EXPECT_TRUE(x_->keyboard_held_elsewhere());

    xdotool({"key", "a"});
    ASSERT_TRUE(eventually([&] { return navy_rows(x_->screenshot()) > 10; }, kStartUp));
    xdotool({"type", "--delay", "20", "GeHeim"});
    xdotool({"key", "Return"});
    EXPECT_EQ(saver->wait_for_exit(kStartUp), 0) << saver->err();
}

}  // namespace
}  // namespace display_test
