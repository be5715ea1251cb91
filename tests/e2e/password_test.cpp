// The password check on close, as a user meets it: the enter-password dialog over the clock,
// the wrong-password box, and what each answer leaves running; judged by exit codes, the
// pictures of the screen and the bytes of control.ini.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

namespace e2e {
namespace {

constexpr std::uint32_t kCaptionNavy = 0x000080;
constexpr std::uint32_t kFace = 0xFFFFFF;
constexpr std::uint32_t kExclamationYellow = 0xFFFF00;
constexpr std::uint32_t kHandRed = 0xFF0000;

// "geheim" as every program of the collection stores it: upper-cased, then scrambled.
constexpr const char* kStoredGeheim = "C..Olb";

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool found() const { return right > left; }
};

// A dialog's active caption with the frame above it: the first rows that are mostly navy.
Box active_caption(const Picture& p) {
    Box b;
    for (int y = 0; y < p.height; ++y) {
        int first = -1, last = -1, count = 0;
        for (int x = 0; x < p.width; ++x)
            if (p.at(x, y) == kCaptionNavy) {
                if (first < 0) first = x;
                last = x;
                ++count;
            }
        if (count < 100) {
            if (b.found()) break;
            continue;
        }
        if (!b.found()) b = {first, y, last + 1, y + 1};
        b.bottom = y + 1;
    }
    return b;
}

int count_in(const Picture& p, const Box& b, std::uint32_t colour) {
    int n = 0;
    for (int y = std::max(b.top, 0); y < std::min(b.bottom, p.height); ++y)
        for (int x = std::max(b.left, 0); x < std::min(b.right, p.width); ++x) n += p.at(x, y) == colour;
    return n;
}

// Below the caption, where the dialog's face and icon are.
Box below(const Box& caption, int height) { return {caption.left, caption.bottom, caption.right, caption.bottom + height}; }

class Password : public ::testing::Test {
protected:
    TempDir dir;

    void settings(const std::string& protection, const std::string& stored) {
        std::string ini = "[Screen Saver.Olvenar]\nintroType=-3\n[Screen Saver.Olvenar Dad4]\n";
        if (!protection.empty()) ini += "PWProtected=" + protection + "\n";
        if (!stored.empty()) ini += "[ScreenSaver]\nPassword=" + stored + "\n";
        write_file(dir / "control.ini", ini);
    }

    // Runs the saver with a script; shots by virtual time, read back afterwards.
    RunResult saver(const std::string& script, const std::vector<int>& shots, int stop_after = 20000,
                    std::vector<std::string> extra = {}) {
        write_file(dir / "events", script);
        std::vector<std::string> args = {"--profile-dir", dir.path().string(), "--events", (dir / "events").string(),
                                         "--stop-after", std::to_string(stop_after)};
        for (int ms : shots) {
            args.push_back("--shot");
            args.push_back(std::to_string(ms) + ":" + (dir / (std::to_string(ms) + ".png")).string());
        }
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back("/s");
        return run_headless(args);
    }

    Picture shot(int ms) {
        auto p = read_picture(dir / (std::to_string(ms) + ".png"));
        EXPECT_TRUE(p) << "no picture at " << ms;
        return p ? *p : Picture{};
    }
};

TEST_F(Password, OffOrMissingAKeyEndsTheRunAtOnce) {
    for (const char* protection : {"", "0"}) {
        settings(protection, kStoredGeheim);
        const RunResult r = saver("1000 key A\n", {});
        EXPECT_EQ(r.exit_code, 0) << "PWProtected='" << protection << "' " << r.err;
    }
}

TEST_F(Password, TheRightPasswordInAnyCaseEndsTheRunWithZero) {
    for (const char* protection : {"1", "2"}) {
        settings(protection, kStoredGeheim);
        const RunResult r = saver("1000 key Space\n1500 type gEhEiM\n2000 key Enter\n", {1800});
        EXPECT_EQ(r.exit_code, 0) << protection << r.err;
        // The dialog is centred on the screen, with the exclamation icon, over the clock.
        const Picture p = shot(1800);
        const Box caption = active_caption(p);
        ASSERT_TRUE(caption.found());
        EXPECT_NEAR(caption.left + caption.right, p.width, 12) << "centred across";
        EXPECT_GT(count_in(p, below(caption, 60), kExclamationYellow), 100);
        EXPECT_GT(count_in(p, below(caption, 60), kFace), 2000);
    }
}

TEST_F(Password, AWrongOneShowsTheHandBoxAndEveryWayOutOfItLeavesTheSaverRunning) {
    settings("1", kStoredGeheim);
    const std::string before = read_file(dir / "control.ini");
    for (const char* way_out : {"key Enter", "key Esc", "key Alt+F4"}) {
        SCOPED_TRACE(way_out);
        const RunResult r = saver("1000 key A\n1500 type falsch\n2000 key Enter\n3000 " + std::string(way_out) +
                                      "\n6000 key B\n",
                                  {1800, 2500, 4000, 6500}, 8000);
        EXPECT_EQ(r.exit_code, 124) << r.err;
        const Box asking = active_caption(shot(1800));
        ASSERT_TRUE(asking.found());
        // The box comes up over the enter-password dialog, with the hand icon.
        const Picture box = shot(2500);
        const Box wrong = active_caption(box);
        ASSERT_TRUE(wrong.found());
        EXPECT_NE(wrong.top, asking.top);
        EXPECT_GT(count_in(box, below(wrong, 60), kHandRed), 100);
        // Both gone: what they covered is black again, under the clock that goes on.
        const Picture after = shot(4000);
        EXPECT_FALSE(active_caption(after).found());
        const Box covered{asking.left, asking.top, asking.right, asking.bottom + 120};
        EXPECT_EQ(count_in(after, covered, kFace), 0);
        EXPECT_EQ(count_in(after, covered, kCaptionNavy), 0);
        // The next input asks again.
        EXPECT_TRUE(active_caption(shot(6500)).found());
    }
    EXPECT_EQ(read_file(dir / "control.ini"), before) << "checking writes nothing";
}

TEST_F(Password, CancelLeavesItRunningAndTheCloseEntryIsRefused) {
    settings("1", kStoredGeheim);
    for (const char* cancel : {"key Esc", "key Alt+A"}) {
        const RunResult r = saver("1000 key A\n2000 " + std::string(cancel) + "\n", {3000});
        EXPECT_EQ(r.exit_code, 124) << cancel << r.err;
        EXPECT_FALSE(active_caption(shot(3000)).found()) << cancel;
    }
    // Alt+F4, the task list and the next window (Ctrl+Esc, Alt+Esc) and the system menu's
    // greyed Close are refused: the dialog stays up and the password still works.
    const RunResult r = saver("1000 key A\n1500 key Alt+F4\n1600 key Ctrl+Esc\n1700 key Alt+Esc\n"
                              "2000 key Alt+Space\n2100 key Down\n2200 key Enter\n"
                              "2300 key Esc\n3000 type geheim\n3500 key Enter\n",
                              {1800, 2250, 2800});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(active_caption(shot(1800)).found());
    EXPECT_TRUE(active_caption(shot(2250)).found());
    EXPECT_TRUE(active_caption(shot(2800)).found());
}

TEST_F(Password, TheClockTicksOnAroundTheDialog) {
    settings("1", kStoredGeheim);
    const RunResult r = saver("1000 key A\n", {1500, 4000}, 4500);
    EXPECT_EQ(r.exit_code, 124) << r.err;
    const Picture early = shot(1500), late = shot(4000);
    const Box caption = active_caption(early);
    ASSERT_TRUE(caption.found());
    // The caption and the icon beneath it stay as they are; the screen around them gets copies.
    const Box kept{caption.left, caption.top, caption.right, caption.bottom + 40};
    int changed_inside = 0, changed_outside = 0;
    for (int y = 0; y < early.height; ++y)
        for (int x = 0; x < early.width; ++x) {
            const bool inside = x >= kept.left && x < kept.right && y >= kept.top && y < kept.bottom;
            (inside ? changed_inside : changed_outside) += early.at(x, y) != late.at(x, y);
        }
    EXPECT_EQ(changed_inside, 0);
    EXPECT_GT(changed_outside, 500);
}

TEST_F(Password, AfterCancelThePointerIsMeasuredFromWhereItThenIs) {
    settings("1", kStoredGeheim);
    // The pointer starts at (320, 240). A move of 6 asks; after Esc the origin is taken afresh,
    // so 2 more pixels ask nothing and 5 more ask again.
    const RunResult r = saver("1000 move 326 240\n1500 key Esc\n2000 move 328 240\n3000 move 331 240\n",
                              {1200, 1700, 2500, 3500}, 4000);
    EXPECT_EQ(r.exit_code, 124) << r.err;
    EXPECT_TRUE(active_caption(shot(1200)).found());
    EXPECT_FALSE(active_caption(shot(1700)).found());
    EXPECT_FALSE(active_caption(shot(2500)).found());
    EXPECT_TRUE(active_caption(shot(3500)).found());
}

TEST_F(Password, WithNoPasswordStoredOnlyTheEmptyEntryIsRight) {
    settings("1", "");
    EXPECT_EQ(saver("1000 key A\n2000 key Enter\n", {}).exit_code, 0);
    const RunResult r = saver("1000 key A\n1500 type x\n2000 key Enter\n", {2500});
    EXPECT_EQ(r.exit_code, 124);
    EXPECT_GT(count_in(shot(2500), {0, 0, 640, 480}, kHandRed), 100);
}

TEST_F(Password, F1NeverReachesTheEdit) {
    settings("1", kStoredGeheim);
    const RunResult r = saver("1000 key A\n1500 type geh\n1600 key F1\n1700 type eim\n2000 key Enter\n", {});
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

TEST_F(Password, WhenTheDialogCannotRunTheAnswerIsNo) {
    settings("1", kStoredGeheim);
    for (const char* call : {"MakeProcInstance", "DialogBox"}) {
        const RunResult r = saver("1000 key A\n2000 key Enter\n", {1500}, 5000, {"--fail", call});
        EXPECT_EQ(r.exit_code, 124) << call << r.err;
        EXPECT_FALSE(active_caption(shot(1500)).found()) << call;
    }
}

}  // namespace
}  // namespace e2e
