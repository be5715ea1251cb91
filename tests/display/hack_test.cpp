// Hack mode under Xvfb: the saver draws into a window the test made, as a saver framework
// would make it: at its size and resized with it, starting from the window's own picture,
// taking no input and no grabs, ending on SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "child_process.h"
#include "eventually.h"
#include "saver_env.h"
#include "x_client.h"
#include "x_server.h"

// After the tests' own headers: Xlib's macros would change their words.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace display_test {
namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// At (100,50) the window can double to 640x480 and still end at x 740, y 530, inside the 800x600
// screen. A screenshot can then read all of it after the resize.
constexpr int kLeft = 100;
constexpr int kTop = 50;
constexpr int kWindowWidth = 320;
constexpr int kWindowHeight = 240;
constexpr auto kStartUp = 20s;
// Frameworks expect a hack to die by their SIGTERM, once it has cleaned up.
constexpr int kDiedBySigterm = 128 + SIGTERM;

// The framework's window: a plain window of the test's own connection, showing a picture.
class FrameworkWindow {
public:
    // The picture must hold 320x240 pixels, since the image below reads that many from it. If the
    // display can't be opened, window_ stays 0 and made() reports the failure.
    FrameworkWindow(const std::string& display_name, const Picture& picture) : display_(XOpenDisplay(display_name.c_str())) {
        if (!display_) return;
        const int screen = DefaultScreen(display_);
        XSetWindowAttributes attributes{};
        // A window manager leaves such a window alone, so it stays at the place where the
        // screenshots look for it.
        attributes.override_redirect = True;
        // The server paints area gained by a resize with this background. A pixel that isn't black
        // there was drawn by someone else.
        attributes.background_pixel = BlackPixel(display_, screen);
        window_ = XCreateWindow(display_, RootWindow(display_, screen), kLeft, kTop, kWindowWidth, kWindowHeight, 0,
                                CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel,
                                &attributes);
        // Mapping comes before the picture is put, because drawing into an unmapped window is
        // normally lost.
        XMapRaised(display_, window_);
        XSync(display_, False);
        std::vector<std::uint32_t> pixels = picture.pixels;
        XImage* image = XCreateImage(display_, DefaultVisual(display_, screen), 24, ZPixmap, 0,
                                     reinterpret_cast<char*>(pixels.data()), kWindowWidth, kWindowHeight, 32, kWindowWidth * 4);
        XPutImage(display_, window_, DefaultGC(display_, screen), image, 0, 0, 0, 0, kWindowWidth, kWindowHeight);
        // The pixels belong to the vector. XDestroyImage would otherwise free them, and the vector
        // would then free them again.
        image->data = nullptr;
        XDestroyImage(image);
        // The saver reads the window over another connection, so the server must have handled the
        // drawing before the constructor returns.
        XSync(display_, False);
    }
    ~FrameworkWindow() {
        // Closing the connection also destroys the window made on it.
        if (display_) XCloseDisplay(display_);
    }
    // A copy would close the same connection a second time.
    FrameworkWindow(const FrameworkWindow&) = delete;
    FrameworkWindow& operator=(const FrameworkWindow&) = delete;

    bool made() const { return display_ && window_; }
    std::string id() const {
        char text[32];
        std::snprintf(text, sizeof text, "0x%lx", window_);
        return text;
    }
    void resize(int width, int height) {
        XResizeWindow(display_, window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XSync(display_, False);
    }

private:
    Display* display_;
    Window window_ = 0;
};

class HackMode : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(start_display(dir_, kWidth, kHeight, server_, x_), "");
        x_->set_root_picture(desktop_);
        window_ = std::make_unique<FrameworkWindow>(server_->display(), picture_);
        ASSERT_TRUE(window_->made());
        // This reads the window back through x_, so each test starts with the picture known to be
        // on the screen. Later waits take any difference from it as the saver's drawing.
        ASSERT_TRUE(eventually([&] { return window_picture() == picture_; }, 5s));
        make_saver_dirs(dir_);
    }

    void write_settings(const std::string& ini) {
        // This replaces the whole file, so it has to run before the saver that should read it is
        // started.
        std::ofstream(dir_ / "config" / "olvenar" / "control.ini", std::ios::binary) << ini;
    }
    std::string read_settings() {
        std::ifstream in(dir_ / "config" / "olvenar" / "control.ini", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::unique_ptr<ChildProcess> start_saver(const std::vector<std::string>& args, const Environment& extra = {}) {
        Environment env = saver_environment(dir_, server_->display());
        // Entries in extra win over those of the same name in the saver's usual environment.
        for (const auto& [name, value] : extra) env[name] = value;
        return std::make_unique<ChildProcess>(OLVENAR_BIN, args, env, dir_ / "saver.err");
    }

    Picture window_picture(int width = kWindowWidth, int height = kWindowHeight) {
        // This is cut from the screen at the window's fixed place, not read from the window. After
        // a resize the caller has to pass the new size.
        return x_->screenshot(kLeft, kTop, width, height);
    }
    // The desktop around the window is untouched.
    bool desktop_around_untouched() {
        const Picture shot = x_->screenshot();
        for (int y = 0; y < kHeight; y += 7)
            for (int x = 0; x < kWidth; x += 7) {
                // The area left out is that of the doubled window, x 100 to 739 and y 50 to 529,
                // so one check serves before and after the resize.
                const bool inside = x >= kLeft && x < kLeft + 2 * kWindowWidth && y >= kTop && y < kTop + 2 * kWindowHeight;
                if (!inside && shot.at(x, y) != desktop_.at(x, y)) return false;
            }
        return true;
    }

    // Members are destroyed from the last to the first: the window and the client go before the
    // server they use, and the directory goes last.
    TempDir dir_;
    const Picture desktop_ = test_pattern(kWidth, kHeight);
    const Picture picture_ = test_pattern(kWindowWidth, kWindowHeight).part(0, 0, kWindowWidth, kWindowHeight);
    std::unique_ptr<XServer> server_;
    std::unique_ptr<XClient> x_;
    std::unique_ptr<FrameworkWindow> window_;
};

TEST_F(HackMode, StartsFromTheWindowsOwnPicture) {
    // Push down: the first tick moves the window's picture 4 rows down.
    write_settings(settings(3, 3000));
    auto saver = start_saver({"-window-id", window_->id()});
    // The wait also ends when the saver dies, so a failed start doesn't use up the whole limit.
    // The next check tells the two cases apart.
    ASSERT_TRUE(eventually([&] { return window_picture() != picture_ || !saver->running(); }, kStartUp))
        << saver->err();
    ASSERT_TRUE(saver->running()) << saver->err();
    std::this_thread::sleep_for(300ms);  // the tick's upload is complete
    const Picture after = window_picture();
    // Picture row 0 must now be at row 4 and row 235 at row 239. The four rows uncovered at the
    // top are not compared.
    EXPECT_EQ(after.part(0, 4, kWindowWidth, kWindowHeight - 4), picture_.part(0, 0, kWindowWidth, kWindowHeight - 4));
    EXPECT_TRUE(desktop_around_untouched());
    EXPECT_EQ(x_->viewable_windows().size(), 1u) << "the saver made a window of its own";
    saver->signal(SIGTERM);
    EXPECT_EQ(saver->wait_for_exit(kStartUp), kDiedBySigterm) << saver->err();
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "run")) << "the run's instance lock stayed behind";
}

TEST_F(HackMode, AWindowOfOneColourStartsAtTheClock) {
    // A framework that faded to one colour: a push would only move that colour about, for a
    // minute; the clock (colours that are neither the window's nor black) comes at once.
    constexpr std::uint32_t kGrey = 0x808080;
    Picture grey{kWindowWidth, kWindowHeight, std::vector<std::uint32_t>(kWindowWidth * kWindowHeight, kGrey)};
    // The new window is made and raised before the assignment destroys the old one, and it lies at
    // the same place.
    window_ = std::make_unique<FrameworkWindow>(server_->display(), grey);
    ASSERT_TRUE(eventually([&] { return window_picture() == grey; }, 5s));
    write_settings(settings(5, 60000));
    auto saver = start_saver({"-window-id", window_->id(), "-intro", "5", "-speed", "100"});
    EXPECT_TRUE(eventually(
        [&] {
            for (std::uint32_t px : window_picture().pixels)
                if (px != kGrey && px != 0) return true;
            return !saver->running();
        },
        kStartUp));
    EXPECT_TRUE(saver->running()) << saver->err();
    saver->signal(SIGTERM);
    EXPECT_EQ(saver->wait_for_exit(kStartUp), kDiedBySigterm) << saver->err();
}

TEST_F(HackMode, TakesNoInputAndFollowsTheWindowsSize) {
    write_settings(settings(-3, 100));
    auto saver = start_saver({"-window-id", window_->id()});
    ASSERT_TRUE(eventually([&] { return window_picture() != picture_ || !saver->running(); }, kStartUp));
    ASSERT_TRUE(saver->running()) << saver->err();
    EXPECT_FALSE(x_->keyboard_held_elsewhere());
    EXPECT_FALSE(x_->pointer_held_elsewhere());

    // The first move ends inside the window, which spans x 100 to 419 and y 50 to 289; the second
    // ends outside it.
    for (const std::vector<std::string>& input :
         {std::vector<std::string>{"mousemove", "300", "200"}, {"mousemove", "20", "20"}, {"key", "space"}, {"click", "1"}})
        ASSERT_EQ(run_to_end("xdotool", input, {{"DISPLAY", server_->display()}}), 0);
    // At 100 ms a tick this is about five ticks, time enough for the saver to act on the input.
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(saver->running()) << "input ended the saver: " << saver->err();

    // Grown to twice its size, the window is the saver's screen: times land in the new part.
    window_->resize(2 * kWindowWidth, 2 * kWindowHeight);
    const bool drawn_beyond = eventually(
        [&] {
            const Picture shot = window_picture(2 * kWindowWidth, 2 * kWindowHeight);
            // Only the lower right quarter is searched, which lies wholly beyond the old size in
            // both directions.
            for (int y = kWindowHeight; y < 2 * kWindowHeight; ++y)
                for (int x = kWindowWidth; x < 2 * kWindowWidth; ++x)
                    if (shot.at(x, y) != 0) return true;
            return false;
        },
        kStartUp);
    EXPECT_TRUE(drawn_beyond);
    EXPECT_TRUE(desktop_around_untouched());
    saver->signal(SIGTERM);
    EXPECT_EQ(saver->wait_for_exit(kStartUp), kDiedBySigterm) << saver->err();
}

TEST_F(HackMode, TheFrameworksOptionsStandInFrontOfTheSettingsFile) {
    // The file says: a push intro and a minute between ticks; the options: no intro, 100 ms.
    const std::string ini = settings(5, 60000);
    write_settings(ini);
    // With -root the window comes from the environment. Were the file's minute between ticks used,
    // the wait below would run out after 20 s.
    auto saver = start_saver({"-root", "-intro", "-3", "-speed", "100"}, {{"XSCREENSAVER_WINDOW", window_->id()}});
    // Black with a time on the first tick, 100 ms in.
    ASSERT_TRUE(eventually(
        [&] {
            const Picture shot = window_picture();
            int black = 0;
            for (std::uint32_t px : shot.pixels) black += px == 0;
            // More than 38400 of the 76800 pixels must be black, which leaves room for the time
            // drawn on them.
            return black > kWindowWidth * kWindowHeight / 2;
        },
        kStartUp))
        << saver->err();
    saver->signal(SIGTERM);
    EXPECT_EQ(saver->wait_for_exit(kStartUp), kDiedBySigterm) << saver->err();
    // Read after the exit, so that options written back to the file at shutdown would show as
    // well.
    EXPECT_EQ(read_settings(), ini);
}

TEST_F(HackMode, ProtectionOnIsToldOnceToBeTheFrameworksBusiness) {
    const std::string told = "olvenar: password protection is on, but in hack mode the framework's own lock applies "
                             "(xscreensaver: its \"Lock screen after\" setting), not the saver's password\n";
    for (const char* protection : {"1", "0"}) {
        SCOPED_TRACE(protection);
        // The saver of the round before drew over its window, so each round needs a fresh one
        // showing the picture.
        window_ = std::make_unique<FrameworkWindow>(server_->display(), picture_);
        ASSERT_TRUE(eventually([&] { return window_picture() == picture_; }, 5s));
        write_settings(settings(-3, 100) + "PWProtected=" + protection + "\n");
        auto saver = start_saver({"-window-id", window_->id()});
        ASSERT_TRUE(eventually([&] { return window_picture() != picture_ || !saver->running(); }, kStartUp));
        saver->signal(SIGTERM);
        EXPECT_EQ(saver->wait_for_exit(kStartUp), kDiedBySigterm) << saver->err();
        const std::string err = saver->err();
        std::size_t times = 0;
        for (auto at = err.find(told); at != std::string::npos; at = err.find(told, at + 1)) ++times;
        // One side is made a std::string because two char pointers would compare addresses, not
        // text.
        EXPECT_EQ(times, protection == std::string("1") ? 1u : 0u) << err;
    }
}

TEST_F(HackMode, AWrongOptionOrWindowIsToldInOneLine) {
    const std::vector<std::string> cases[] = {
        {"-window-id", "0x7fffffff"}, {"-window-id"}, {"-root", "-speed", "0"}, {"-root", "/s"}};
    for (const auto& args : cases) {
        auto saver = start_saver(args);
        const auto code = saver->wait_for_exit(kStartUp);
        // The result is empty if no exit came within the limit, so it is checked before it is
        // dereferenced.
        ASSERT_TRUE(code);
        EXPECT_NE(*code, 0) << args[0];
        const std::string err = saver->err();
        // Xlib's default handler prints several lines for a bad window, so leaving the error to it
        // would fail this count.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

}  // namespace
}  // namespace display_test
