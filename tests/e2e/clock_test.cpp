// The clock face as a user sees it: one copy of the time per tick, in the colours and places
// that the run-time generator gives for the run's seed; the screen cleared at each new minute.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "harness.h"

namespace e2e {
namespace {

constexpr int W = 320;
constexpr int H = 240;

struct Draws {
    std::uint32_t colour;  // 0x00RRGGBB
    int vertical;
    int horizontal;
};

std::vector<Draws> expected_draws(std::uint32_t seed, int ticks) {
    Generator g(seed);
    std::vector<Draws> out;
    for (int i = 0; i < ticks; ++i) {
        const int green = g.next() % 256, red = g.next() % 256, blue = g.next() % 256;
        const int v = g.next(), h = g.next();
        out.push_back({std::uint32_t(red) << 16 | std::uint32_t(green) << 8 | std::uint32_t(blue), v, h});
    }
    return out;
}

struct Ink {
    int left = W, top = H, right = 0, bottom = 0;
    bool exact_colour = false;  // some pixel has the copy's colour itself
    bool within_colour = true;  // no channel brighter than the colour (blending onto black)
    bool empty() const { return right <= left; }
};

bool channels_within(std::uint32_t px, std::uint32_t c) {
    for (int shift : {0, 8, 16})
        if (((px >> shift) & 0xFF) > ((c >> shift) & 0xFF)) return false;
    return true;
}

// What changed from one picture to the next.
Ink ink_between(const Picture& before, const Picture& after, std::uint32_t colour) {
    Ink ink;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (before.at(x, y) == after.at(x, y)) continue;
            ink.left = std::min(ink.left, x);
            ink.top = std::min(ink.top, y);
            ink.right = std::max(ink.right, x + 1);
            ink.bottom = std::max(ink.bottom, y + 1);
            ink.exact_colour = ink.exact_colour || after.at(x, y) == colour;
        }
    return ink;
}

// The box size that makes every copy's ink sit at the same place in its box, the box's
// place being draw % (side - size + 1). Returns 0 when no size fits.
int consistent_size(int side, const std::vector<std::pair<int, int>>& ink_and_draw) {
    for (int size = 1; size <= side; ++size) {
        bool fits = true;
        const int offset = ink_and_draw[0].first - ink_and_draw[0].second % (side - size + 1);
        for (const auto& [ink, draw] : ink_and_draw) {
            const int place = draw % (side - size + 1);
            fits = fits && ink - place == offset && offset >= 0;
        }
        if (fits) return size;
    }
    return 0;
}

class ClockFace : public ::testing::Test {
protected:
    TempDir dir;
    std::vector<Picture> shots;  // shots[0] is the desktop, shots[k] the screen after tick k

    // With output, the run's standard output and error both land there.
    void run_clock(const std::string& start, int ticks, const std::string& extra_settings = "",
                   const std::vector<std::string>& env = {}, std::string* output = nullptr) {
        write_file(dir / "control.ini",
                   "[Screen Saver.Olvenar]\nintroType=-3\n[Screen Saver.Olvenar Dad4]\nSpeed=1000\n" + extra_settings);
        write_picture(dir / "desktop.png", noise_picture(W, H, 7));
        shots.clear();
        const std::vector<std::string> args = {"--screen", "320x240", "--start", start, "--desktop",
                                               (dir / "desktop.png").string(), "--profile-dir", dir.path().string(),
                                               "--shot", "0:" + (dir / "first.png").string(), "--shots",
                                               (dir / "ticks").string(), "--stop-after",
                                               std::to_string(ticks * 1000 + 500), "/s"};
        std::vector<std::string> merged = {"-c", "exec \"$0\" \"$@\" >&2", OLVENAR_HEADLESS};
        merged.insert(merged.end(), args.begin(), args.end());
        const RunResult r = output ? run("/bin/sh", merged, env) : run_headless(args, env);
        if (output) *output = r.err;
        ASSERT_EQ(r.exit_code, 124) << r.err;
        auto first = read_picture(dir / "first.png");
        ASSERT_TRUE(first);
        shots.push_back(*first);
        for (int k = 1; k <= ticks; ++k) {
            char name[32];
            std::snprintf(name, sizeof name, "%06d.png", k);
            auto pic = read_picture(dir / "ticks" / name);
            ASSERT_TRUE(pic) << name;
            shots.push_back(*pic);
        }
    }
};

TEST_F(ClockFace, CopiesFollowTheGeneratorAndTheMinuteClearsTheScreen) {
    const std::string start = "2026-12-20T12:34:50";
    constexpr int kTicks = 16;  // ticks at 1 s to 16 s: 12:34 for nine, then 12:35
    ASSERT_NO_FATAL_FAILURE(run_clock(start, kTicks));
    EXPECT_EQ(shots[0], noise_picture(W, H, 7)) << "the desktop shows until the first tick";

    const auto draws = expected_draws(static_cast<std::uint32_t>(utc_seconds(start) & 0xFFFF), kTicks);
    for (int minute_start : {1, 10}) {
        const int minute_end = minute_start == 1 ? 10 : kTicks + 1;
        // A new minute: the screen is black but for the first copy.
        Picture black{W, H, std::vector<std::uint32_t>(W * H, 0)};
        const Ink first = ink_between(black, shots[minute_start], draws[minute_start - 1].colour);
        for (std::uint32_t px : shots[minute_start].pixels)
            ASSERT_TRUE(px == 0 || channels_within(px, draws[minute_start - 1].colour))
                << "tick " << minute_start << " left something of the picture before it";

        std::vector<std::pair<int, int>> xs, ys;
        for (int k = minute_start; k < minute_end; ++k) {
            const Draws& d = draws[k - 1];
            const Ink ink = k == minute_start ? first : ink_between(shots[k - 1], shots[k], d.colour);
            if (d.colour == 0) {
                EXPECT_TRUE(k == minute_start || ink.empty()) << "a black copy shows nothing, tick " << k;
                continue;
            }
            ASSERT_FALSE(ink.empty()) << "tick " << k << " drew nothing";
            EXPECT_TRUE(ink.exact_colour) << "tick " << k << " is not in its colour " << std::hex << d.colour;
            xs.push_back({ink.left, d.horizontal});
            ys.push_back({ink.top, d.vertical});
        }
        ASSERT_GE(xs.size(), 3u);
        EXPECT_NE(consistent_size(W, xs), 0) << "copies are not at the generator's places across";
        EXPECT_NE(consistent_size(H, ys), 0) << "copies are not at the generator's places down";
    }
}

TEST_F(ClockFace, MidnightIsAChangeOfTextLikeAnyOther) {
    ASSERT_NO_FATAL_FAILURE(run_clock("2026-12-31T23:59:58", 3));
    // 23:59 at the first tick, 00:00 from the second: the screen holds one copy again.
    const auto draws = expected_draws(static_cast<std::uint32_t>(utc_seconds("2026-12-31T23:59:58") & 0xFFFF), 3);
    for (std::uint32_t px : shots[2].pixels) ASSERT_TRUE(px == 0 || channels_within(px, draws[1].colour));
}

TEST_F(ClockFace, ATextBoxLargerThanTheScreenIsCutAndClipped) {
    // A face far taller than the screen: the box is the screen, the place range is 0.
    ASSERT_NO_FATAL_FAILURE(run_clock("2026-12-20T08:00:00", 2, "FontHeight=-600\n"));
    const auto draws = expected_draws(static_cast<std::uint32_t>(utc_seconds("2026-12-20T08:00:00") & 0xFFFF), 2);
    const Ink second = ink_between(shots[1], shots[2], draws[1].colour);
    // Both copies land at the same place, so the second one changes only colour.
    EXPECT_FALSE(second.empty());
    bool some_ink = false;
    for (std::uint32_t px : shots[1].pixels) some_ink = some_ink || px != 0;
    EXPECT_TRUE(some_ink);
}

TEST_F(ClockFace, AFaceFoundBeforeNeedsNoFontconfigAndDrawsTheSame) {
    // fontconfig traces the configuration files it loads (FC_DEBUG): a start that loads none
    // never started it.
    const std::vector<std::string> env = {"XDG_CACHE_HOME=" + (dir / "cache").string(), "FC_DEBUG=1024"};
    const std::string settings = "FontFaceName=Courier New\nFontWeight=700\n";
    const auto loaded_config = [](const std::string& trace) {
        return trace.find("Loading config file") != std::string::npos;
    };
    std::string trace;
    ASSERT_NO_FATAL_FAILURE(run_clock("2026-12-20T12:34:50", 3, settings, env, &trace));
    EXPECT_TRUE(loaded_config(trace)) << "the first run asks fontconfig";
    const std::vector<Picture> first = shots;
    ASSERT_TRUE(std::filesystem::exists(dir / "cache" / "olvenar" / "faces"));

    ASSERT_NO_FATAL_FAILURE(run_clock("2026-12-20T12:34:50", 3, settings, env, &trace));
    EXPECT_FALSE(loaded_config(trace)) << trace.substr(0, 400);
    EXPECT_TRUE(shots == first) << "the kept face draws other pixels";

    // A damaged cache is read as none: fontconfig answers again, the same.
    write_file(dir / "cache" / "olvenar" / "faces", "olvenar faces 1\nE 7:");
    ASSERT_NO_FATAL_FAILURE(run_clock("2026-12-20T12:34:50", 3, settings, env, &trace));
    EXPECT_TRUE(loaded_config(trace));
    EXPECT_TRUE(shots == first);
}

}  // namespace
}  // namespace e2e
