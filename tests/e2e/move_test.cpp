// Moving the configure dialog by its caption and from its system menu, judged by where its
// pixels stand afterwards on a desktop of noise.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "harness.h"

namespace e2e {
namespace {

constexpr std::uint32_t kCaption = 0x000080;  // the active caption's colour

struct Box {
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    friend bool operator==(const Box&, const Box&) = default;
};

// Where the caption bar is: the first rows mostly of its colour, with the frame's top above
// them, up to the line under it (the selected interval below is too short to count, and its
// caret blinks).
Box caption_box(const Picture& p) {
    Box b;
    for (int y = 0, misses = 0; y < p.height && misses < 2; ++y) {
        int count = 0, left = INT_MAX, right = INT_MIN;
        for (int x = 0; x < p.width; ++x)
            if (p.at(x, y) == kCaption) {
                ++count;
                left = std::min(left, x);
                right = x + 1;
            }
        if (count >= 100) {
            b = {std::min(b.left, left), std::min(b.top, y), std::max(b.right, right), y + 1};
            misses = 0;
        } else if (b.bottom > 0) {
            ++misses;  // the line under the system-menu box's top
        }
    }
    return b;
}

class Move : public ::testing::Test {
protected:
    void SetUp() override {
        desktop_ = noise_picture(640, 480, 7);
        ASSERT_TRUE(write_picture(dir_ / "desktop.png", desktop_));
        before_ = shot({}, 0);
        start_ = caption_box(before_);
        ASSERT_LT(start_.left, start_.right);
    }
    // The screen after the first `shown` of the events, which come 200 ms apart.
    Picture shot(std::vector<std::string> events, std::size_t shown) {
        if (events.empty()) events.push_back("move 639 479");
        const std::string file = (dir_ / "shot.png").string();
        const std::string at = std::to_string(200 * shown + 100);
        std::filesystem::remove(file);
        last_ = run_configure(dir_, events, {"--screen", "640x480", "--desktop", (dir_ / "desktop.png").string(), "--shot",
                                             at + ":" + file});
        return read_picture(file).value_or(Picture{});
    }
    // Whether the caption stands moved by (dx, dy), the desktop back where it was.
    ::testing::AssertionResult moved_by(const Picture& after, int dx, int dy) {
        const Box to = caption_box(after);
        const Box expected{start_.left + dx, start_.top + dy, start_.right + dx, start_.bottom + dy};
        if (to != expected)
            return ::testing::AssertionFailure() << "caption at " << to.left << "," << to.top << " not "
                                                 << expected.left << "," << expected.top;
        for (int y = start_.top; y < start_.bottom; ++y)
            for (int x = start_.left; x < start_.right; ++x)
                if (after.at(x + dx, y + dy) != before_.at(x, y))
                    return ::testing::AssertionFailure() << "the dialog's pixel " << x << "," << y << " differs";
        if ((dx > 0 || dy > 0) && after.at(start_.left, start_.top) != desktop_.at(start_.left, start_.top))
            return ::testing::AssertionFailure() << "the desktop did not come back where the dialog was";
        return ::testing::AssertionSuccess();
    }
    std::string grab(int dx, int dy) const {
        return "move " + std::to_string((start_.left + start_.right) / 2 + dx) + " " + std::to_string(start_.top + 4 + dy);
    }

    TempDir dir_;
    Picture desktop_, before_;
    Box start_;
    RunResult last_;
};

TEST_F(Move, TheCaptionCarriesTheDialogWithThePointerAndTheKeysMoveItFromTheSystemMenu) {
    struct Case {
        const char* name;
        std::vector<std::string> events;
        int dx, dy;
    };
    const std::vector<std::string> menu_move = {"key Alt+Space", "key V"};
    const auto keys = [&](std::vector<std::string> more) {
        std::vector<std::string> all = menu_move;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const Case cases[] = {
        // Once the button is up the pointer moves alone.
        {"drag", {grab(0, 0), "down left", grab(50, 40), grab(100, 80), "up left", "move 5 470"}, 100, 80},
        {"drag back past the start", {grab(0, 0), "down left", grab(120, 90), grab(-10, 30), "up left"}, -10, 30},
        {"a click on the caption", {grab(0, 0), "click left", grab(60, 60)}, 0, 0},
        {"Esc while dragging", {grab(0, 0), "down left", grab(100, 80), "key Esc", "up left"}, 0, 0},
        // Eight pixels a key; after Enter the keys are the dialog's again.
        {"keys", keys({"key Right", "key Right", "key Right", "key Down", "key Down", "key Enter", "key Right"}), 24, 16},
        {"keys, then Esc", keys({"key Right", "key Down", "key Esc", "key Left"}), 0, 0},
        {"keys, then a click", keys({"key Right", "key Right", "key Down", "move 600 400", "click left"}), 16, 8},
    };
    for (const Case& c : cases) {
        const Picture after = shot(c.events, c.events.size());
        EXPECT_TRUE(moved_by(after, c.dx, c.dy)) << c.name << last_.err;
    }
}

TEST_F(Move, TheCaptionStaysOnTheScreenAndTheDialogStillWorks) {
    std::vector<std::string> events = {"key Alt+Space", "key V"};
    for (int i = 0; i < 80; ++i) events.push_back("key Up");
    events.push_back("key Enter");
    const std::size_t moved = events.size();
    events.insert(events.end(), {"type 55", "key Enter"});
    const Picture after = shot(events, moved);
    // The caption's middle stops at the screen's edge: about half of it is left to grab.
    const Box at = caption_box(after);
    const int height = start_.bottom - start_.top;
    EXPECT_EQ(at.top, 0);
    EXPECT_GT(at.bottom, height / 4);
    EXPECT_LT(at.bottom, height * 3 / 4);
    EXPECT_EQ(last_.exit_code, 1) << last_.err;
    EXPECT_NE(read_file(dir_ / "control.ini").find("Speed=55\n"), std::string::npos);
}

}  // namespace
}  // namespace e2e
