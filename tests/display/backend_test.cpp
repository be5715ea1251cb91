// The display backend itself on a real X server: the windows it makes for the program's
// top-level windows, and the real input it turns into the platform's.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "backend/x11/x11_desktop_backend.h"
#include "child_process.h"
#include "kernel/product.h"
#include "temp_folder.h"
#include "eventually.h"
#include "x_client.h"
#include "x_server.h"

namespace display_test {
namespace {

using namespace std::chrono_literals;
using plat::InputEvent;
using plat::InputKind;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// How long input or a change on the server is waited for: generous, for a loaded machine.
constexpr auto kBound = 20s;
// How long more input is looked for once what was expected came, or where none should come.
constexpr auto kSettle = 300ms;

class Backend : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(find_on_path("xdotool")) << "xdotool is not installed (Debian package xdotool)";
        std::string why;
        server_ = XServer::start(kWidth, kHeight, log_, why);
        ASSERT_TRUE(server_) << why;
        x_ = XClient::connect(server_->display());
        ASSERT_TRUE(x_);
        x_->set_root_picture(test_pattern(kWidth, kHeight));
        ::setenv("DISPLAY", server_->display().c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
        // The backend names its window and finds its Compose cache by the product: the saver's
        // cache, shared rather than made anew for the tests.
        plat::set_product({"olvenar", "display_backend_tests", "Olvenar"});
        auto opened = plat::X11DesktopBackend::open({});
        ASSERT_TRUE(opened) << opened.error().reason;
        backend_ = std::move(opened).value();
        screen_ = std::make_unique<plat::Surface>(backend_->screen_width(), backend_->screen_height());
    }
    void TearDown() override {
        backend_.reset();
        x_.reset();
        server_.reset();
    }

    void xdotool(const std::vector<std::string>& args) {
        // A failed assertion leaves only this helper; the calling test records the failure and
        // goes on.
        ASSERT_EQ(run_to_end("xdotool", args, {{"DISPLAY", server_->display()}}), 0) << "xdotool " << args[0];
    }

    // The input that has come within the time, in order.
    std::vector<InputEvent> input_within(std::chrono::milliseconds within) {
        std::vector<InputEvent> events;
        // Measured on the backend's own clock, the one wait takes its deadline from.
        const std::uint64_t deadline = backend_->now_ms() + static_cast<std::uint64_t>(within.count());
        while (backend_->now_ms() < deadline) {
            // May return early when input comes, so the loop goes on until the deadline; a call
            // therefore takes its full time even if the input arrives at once.
            backend_->wait(deadline);
            while (auto e = backend_->poll()) events.push_back(*e);
        }
        return events;
    }

    // The events of the given kinds, in order: waited for until the expected number of them
    // has come (or kBound has passed), then what else comes within kSettle, so that an extra
    // one is seen too.
    std::vector<InputEvent> input_of(std::initializer_list<InputKind> kinds, std::size_t expected) {
        std::vector<InputEvent> out;
        const auto take = [&](const std::vector<InputEvent>& events) {
            for (const InputEvent& e : events)
                if (std::find(kinds.begin(), kinds.end(), e.kind) != kinds.end()) out.push_back(e);
        };
        const auto give_up = std::chrono::steady_clock::now() + kBound;
        while (out.size() < expected && std::chrono::steady_clock::now() < give_up) take(input_within(50ms));
        take(input_within(kSettle));
        return out;
    }

    // Presents the whole surface as one changed rectangle, so each window shown gets its content.
    void fill_screen(std::uint32_t rgb) {
        std::fill(screen_->pixels().begin(), screen_->pixels().end(), rgb);
        const plat::Rect all = screen_->bounds();
        backend_->present(*screen_, {&all, 1});
    }

    // The server's log in a folder of the test's own, gone with the test whatever the server
    // writes last.
    const support::TempFolder dir_{"olvenar-backend"};
    const std::filesystem::path log_ = dir_ / "xvfb.log";
    std::unique_ptr<XServer> server_;
    std::unique_ptr<XClient> x_;
    std::unique_ptr<plat::X11DesktopBackend> backend_;
    std::unique_ptr<plat::Surface> screen_;
};

TEST_F(Backend, ScreenIsTheWholeDesktopAndStartsAsItsPicture) {
    EXPECT_EQ(backend_->screen_width(), kWidth);
    EXPECT_EQ(backend_->screen_height(), kHeight);
    // Nothing has been presented yet, so the pixels can only come from the root picture set in
    // SetUp.
    backend_->capture_desktop(*screen_);
    EXPECT_EQ((Picture{kWidth, kHeight, {screen_->pixels().begin(), screen_->pixels().end()}}),
              test_pattern(kWidth, kHeight));
}

TEST_F(Backend, TopLevelWindowIsAnOrdinaryWindowShowingItsPartOfTheScreen) {
    const plat::Rect rect{100, 50, 400, 250};
    backend_->top_level_shown(7, rect, false);
    const auto windows = x_->viewable_windows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_FALSE(windows[0].override_redirect);
    EXPECT_EQ(windows[0].x, 100);
    EXPECT_EQ(windows[0].y, 50);
    EXPECT_EQ(windows[0].width, 300);
    EXPECT_EQ(windows[0].height, 200);

    const Picture pattern = test_pattern(kWidth, kHeight);
    std::copy(pattern.pixels.begin(), pattern.pixels.end(), screen_->pixels().begin());
    const plat::Rect all = screen_->bounds();
    backend_->present(*screen_, {&all, 1});
    EXPECT_EQ(x_->screenshot(100, 50, 300, 200), pattern.part(100, 50, 300, 200));

    // Only what changed goes up; the rest stays as it was shown.
    std::fill(screen_->pixels().begin(), screen_->pixels().end(), 0x123456u);
    const plat::Rect changed{150, 60, 160, 70};
    backend_->present(*screen_, {&changed, 1});
    const Picture shown = x_->screenshot(100, 50, 300, 200);
    EXPECT_EQ(shown.at(55, 15), 0x123456u);
    EXPECT_EQ(shown.at(0, 0), pattern.at(100, 50));
    EXPECT_EQ(shown.at(65, 25), pattern.at(165, 75));

    backend_->top_level_hidden(7);
    EXPECT_TRUE(eventually([&] { return x_->viewable_windows().empty(); }, kBound));
}

// What the window manager reads of a window before it maps it: the title, the class the
// desktop entry names, the icon, the owner, and the close button as the window's Close.
TEST_F(Backend, TopLevelWindowIsDescribedToTheDesktopAndItsCloseButtonIsItsClose) {
    backend_.reset();
    const std::vector<std::uint32_t> icon(16 * 16, 0xFF00FF00u);
    plat::DesktopOptions options;
    options.icon = {16, 16, icon};
    auto opened = plat::X11DesktopBackend::open(options);
    ASSERT_TRUE(opened) << opened.error().reason;
    backend_ = std::move(opened).value();
    backend_->top_level_named(7, "Einstellungen f\xFCr Olvenar", 0);
    backend_->top_level_shown(7, {100, 50, 400, 250}, false);
    backend_->top_level_named(8, "Info", 7);
    backend_->top_level_shown(8, {150, 80, 350, 200}, false);
    const auto windows = x_->viewable_windows();
    ASSERT_EQ(windows.size(), 2u);
    const unsigned long main = windows[0].width == 300 ? windows[0].id : windows[1].id;
    const unsigned long info = main == windows[0].id ? windows[1].id : windows[0].id;
    EXPECT_EQ(x_->title(main), "Einstellungen f\u00fcr Olvenar");
    EXPECT_EQ(x_->window_class(main), (std::pair<std::string, std::string>{"olvenar", "olvenar"}));
    EXPECT_EQ(x_->icon_size(main), (std::pair{16, 16}));
    EXPECT_EQ(x_->transient_for(main), 0u);
    EXPECT_EQ(x_->title(info), "Info");
    EXPECT_EQ(x_->transient_for(info), main);
    const std::vector<std::string> states = x_->states(info);
    EXPECT_NE(std::find(states.begin(), states.end(), "_NET_WM_STATE_MODAL"), states.end());

    x_->ask_to_close(main);
    const auto closes = input_of({InputKind::Close}, 1);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].window, 7);
}

TEST_F(Backend, PointerMovesAndButtonsAreInScreenTermsAndOwnMovesAreNotEchoed) {
    backend_->top_level_shown(7, {100, 50, 400, 250}, false);
    fill_screen(0);
    input_within(200ms);
    xdotool({"mousemove", "150", "80"});
    auto moves = input_of({InputKind::PointerMove}, 1);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back().x, 150);
    EXPECT_EQ(moves.back().y, 80);

    backend_->set_pointer(200, 120);
    int x = 0, y = 0;
    backend_->pointer(x, y);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 120);
    EXPECT_TRUE(input_of({InputKind::PointerMove}, 0).empty());

    xdotool({"click", "3"});
    const auto buttons = input_of({InputKind::ButtonDown, InputKind::ButtonUp}, 2);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].kind, InputKind::ButtonDown);
    EXPECT_EQ(buttons[0].button, plat::Button::Right);
    EXPECT_EQ(buttons[1].kind, InputKind::ButtonUp);
}

// One case of the typing test: what xdotool is told to do and the exact events that must follow.
// An empty list means the key must give none.
struct Typing {
    const char* name;
    std::vector<std::string> xdotool;
    const char* missing_key;  // a keysym the test keyboard lacks, added first; or none
    std::vector<InputEvent> expected;  // KeyDown and Char, in order
};

// Joins the fixture with the parameter, so each case starts with a server and keyboard of its own.
class TypingInto : public Backend, public ::testing::WithParamInterface<Typing> {};

TEST_P(TypingInto, AWindowGivesKeysAndCharactersInOrder) {
    backend_->top_level_shown(7, {100, 50, 400, 250}, false);
    fill_screen(0);
    if (GetParam().missing_key) {
        ASSERT_TRUE(x_->add_key(GetParam().missing_key));
    }
    xdotool({"mousemove", "200", "100"});  // the keyboard follows the pointer without a window manager
    input_within(200ms);
    xdotool(GetParam().xdotool);
    const auto got = input_of({InputKind::KeyDown, InputKind::Char}, GetParam().expected.size());
    ASSERT_EQ(got.size(), GetParam().expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        const InputEvent& want = GetParam().expected[i];
        EXPECT_EQ(got[i].kind, want.kind) << i;
        EXPECT_EQ(got[i].vk, want.vk) << i;
        EXPECT_EQ(got[i].ch, want.ch) << i;
        EXPECT_EQ(got[i].alt, want.alt) << i;
    }
}

// Fields not named here keep their defaults, which is what the comparison expects of the unused
// ones.
InputEvent key(unsigned vk, bool alt = false) { return {.kind = InputKind::KeyDown, .vk = vk, .alt = alt}; }
InputEvent typed(unsigned char ch, bool alt = false) { return {.kind = InputKind::Char, .ch = ch, .alt = alt}; }

INSTANTIATE_TEST_SUITE_P(
    Keys, TypingInto,
    ::testing::Values(Typing{"Letter", {"key", "a"}, nullptr, {key('A'), typed('a')}},
                      Typing{"ShiftedLetter", {"key", "shift+b"}, nullptr, {key(0x10), key('B'), typed('B')}},
                      Typing{"CtrlLetter", {"key", "ctrl+c"}, nullptr, {key(0x11), key('C'), typed(3)}},
                      Typing{"AltLetter", {"key", "alt+f"}, nullptr, {key(0x12, true), key('F', true), typed('f', true)}},
                      Typing{"Enter", {"key", "Return"}, nullptr, {key(0x0D), typed('\r')}},
                      Typing{"Escape", {"key", "Escape"}, nullptr, {key(0x1B), typed(0x1B)}},
                      Typing{"F1", {"key", "F1"}, nullptr, {key(0x70)}},
                      // A key added where the keyboard had none has no place that gives it a code of
                      // its own: it is still a key press, of the one code for such keys.
                      Typing{"Umlaut", {"key", "adiaeresis"}, "adiaeresis", {key(0xFF), typed(0xE4)}},
                      Typing{"Euro", {"key", "EuroSign"}, "EuroSign", {key(0xFF), typed(0x80)}},
                      Typing{"OutsideTheCodePage", {"key", "rightarrow"}, "rightarrow", {key(0xFF)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Backend, SaverWindowCoversTheScreenKeepsTheInputAndReportsTheFocusLost) {
    backend_->top_level_shown(9, {0, 0, kWidth, kHeight}, true);
    fill_screen(0);
    const auto windows = x_->viewable_windows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_TRUE(windows[0].override_redirect);
    EXPECT_EQ(windows[0].width, kWidth);
    EXPECT_EQ(windows[0].height, kHeight);
    input_within(300ms);
    EXPECT_TRUE(x_->keyboard_held_elsewhere());
    EXPECT_TRUE(x_->pointer_held_elsewhere());

    x_->take_focus();
    const auto focus = input_of({InputKind::FocusLost, InputKind::FocusGained}, 1);
    ASSERT_FALSE(focus.empty());
    EXPECT_EQ(focus.front().kind, InputKind::FocusLost);
    EXPECT_TRUE(x_->keyboard_held_elsewhere());
    EXPECT_TRUE(x_->pointer_held_elsewhere());

    // The server may take this client's question before the backend's request.
    backend_->show_pointer(false);
    EXPECT_TRUE(eventually([&] { return x_->pointer_invisible(); }, kBound));
    backend_->show_pointer(true);
    EXPECT_TRUE(eventually([&] { return !x_->pointer_invisible(); }, kBound));

    backend_->top_level_hidden(9);
    EXPECT_TRUE(eventually(
        [&] {
            const auto left = x_->viewable_windows();
            return std::none_of(left.begin(), left.end(), [](const TopWindow& w) { return w.width == kWidth; });
        },
        kBound));
    EXPECT_TRUE(eventually([&] { return !x_->keyboard_held_elsewhere(); }, kBound));
}

TEST_F(Backend, WaitSleepsUntilTheDeadline) {
    const std::uint64_t deadline = backend_->now_ms() + 100;
    // No window is shown and no input is made, so nothing should end the wait early; the poll
    // below checks that no event came.
    backend_->wait(deadline);
    EXPECT_GE(backend_->now_ms(), deadline);
    EXPECT_FALSE(backend_->poll());
}

}  // namespace
}  // namespace display_test
