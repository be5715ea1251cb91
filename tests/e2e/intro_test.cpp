// The intro transitions as a user sees them: the kind that "introType" picks, every picture
// of a run against the pixel model, and how many ticks each kind takes on full-size screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <set>
#include <sstream>

#include "harness.h"
#include "intro_model.h"

namespace e2e {
namespace {

constexpr int kTickMs = 10;
constexpr const char* kStart = "2026-12-20T12:00:00";

std::uint32_t seed_of(const std::string& start) { return static_cast<std::uint32_t>(utc_seconds(start) & 0xFFFF); }

std::string control_ini(const std::string& intro_lines) {
    return "[Screen Saver.Olvenar]\n" + intro_lines + "[Screen Saver.Olvenar Dad4]\nSpeed=" +
           std::to_string(kTickMs) + "\n";
}

struct RunSetup {
    int width = 201;
    int height = 150;
    std::optional<Picture> desktop;  // none: the driver's own desktop
    int ticks = 1;
    std::vector<int> shots;  // the ticks after which to take a picture; none: after every tick
    std::string start = kStart;
};

struct Screens {
    RunResult result;
    std::vector<std::optional<Picture>> after;  // after[k - 1]: the screen after tick k
};

// Runs the saver in dir, whose control.ini is written, for setup.ticks ticks.
Screens run_saver(const TempDir& dir, const RunSetup& setup) {
    std::vector<std::string> args = {"--screen", std::to_string(setup.width) + "x" + std::to_string(setup.height),
                                     "--start", setup.start, "--profile-dir", dir.path().string(), "--stop-after",
                                     std::to_string(setup.ticks * kTickMs + kTickMs / 2)};
    if (setup.desktop) {
        write_picture(dir / "desktop.png", *setup.desktop);
        args.insert(args.end(), {"--desktop", (dir / "desktop.png").string()});
    }
    if (setup.shots.empty()) {
        args.insert(args.end(), {"--shots", (dir / "ticks").string()});
    } else {
        // A picture taken between two ticks shows the screen after the earlier one.
        for (int k : setup.shots)
            args.insert(args.end(), {"--shot", std::to_string(k * kTickMs + kTickMs / 2) + ":" +
                                                   (dir / ("tick" + std::to_string(k) + ".png")).string()});
    }
    args.push_back("/s");

    Screens s;
    s.result = run_headless(args);
    s.after.resize(static_cast<std::size_t>(setup.ticks));
    for (int k = 1; k <= setup.ticks; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "%06d.png", k);
        if (setup.shots.empty())
            s.after[k - 1] = read_picture(dir / "ticks" / name);
        else if (std::find(setup.shots.begin(), setup.shots.end(), k) != setup.shots.end())
            s.after[k - 1] = read_picture(dir / ("tick" + std::to_string(k) + ".png"));
    }
    return s;
}

bool all_black(const Picture& p) {
    return std::all_of(p.pixels.begin(), p.pixels.end(), [](std::uint32_t px) { return px == 0; });
}

std::string difference(const Picture& got, const Picture& want) {
    if (got.width != want.width || got.height != want.height) return "the picture has another size";
    int count = 0;
    std::ostringstream first;
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x)
            if (got.at(x, y) != want.at(x, y) && count++ == 0)
                first << " first at (" << x << ", " << y << "): " << std::hex << got.at(x, y) << " for "
                      << want.at(x, y);
    return std::to_string(count) + " pixels differ;" + first.str();
}

bool channels_within(std::uint32_t px, std::uint32_t colour) {
    for (int shift : {0, 8, 16})
        if (((px >> shift) & 0xFF) > ((colour >> shift) & 0xFF)) return false;
    return true;
}

// The first copy of the time on a cleared screen, in the colour of the generator's next three
// draws (green, red, blue): that colour somewhere, and nothing on the screen brighter.
void expect_first_clock(const std::optional<Picture>& p, Generator g, const std::string& what) {
    ASSERT_TRUE(p) << what;
    const std::uint32_t green = g.next() % 256, red = g.next() % 256, blue = g.next() % 256;
    const std::uint32_t colour = red << 16 | green << 8 | blue;
    bool in_colour = false, only_the_clock = true;
    for (std::uint32_t px : p->pixels) {
        in_colour = in_colour || px == colour;
        only_the_clock = only_the_clock && (px == 0 || channels_within(px, colour));
    }
    EXPECT_TRUE(in_colour) << what << ": no clock in " << std::hex << colour;
    EXPECT_TRUE(only_the_clock) << what << ": more than the clock on the screen";
}

// Ticks 1 to N show the model's N pictures, tick N + 1 is black, tick N + 2 brings the clock;
// g stands after the intro's draws.
void expect_intro(const Screens& s, const std::vector<Picture>& model, const Generator& g) {
    ASSERT_EQ(s.result.exit_code, 124) << s.result.err;
    ASSERT_EQ(s.after.size(), model.size() + 2);
    for (std::size_t k = 0; k < model.size(); ++k) {
        ASSERT_TRUE(s.after[k]) << "no picture after tick " << k + 1;
        ASSERT_TRUE(*s.after[k] == model[k]) << "tick " << k + 1 << ": " << difference(*s.after[k], model[k]);
    }
    ASSERT_TRUE(s.after[model.size()]);
    EXPECT_TRUE(all_black(*s.after[model.size()])) << "the tick after the last step is not black";
    expect_first_clock(s.after[model.size() + 1], g, "the tick after the black one");
}

struct KindCase {
    const char* name;
    const char* intro_type;
    int kind;  // 13 for every kind that ends at once
};

class IntroPictures : public ::testing::TestWithParam<KindCase> {};

TEST_P(IntroPictures, EveryTickShowsWhatTheRulesGive) {
    const KindCase& c = GetParam();
    // Neither side a multiple of 4 or 8: the pushes end with a narrower band.
    const Picture desktop = noise_picture(201, 150, 11);
    Generator g(seed_of(kStart));
    const std::vector<Picture> model = intro_pictures(c.kind, desktop, g);
    TempDir dir;
    write_file(dir / "control.ini", control_ini("introType=" + std::string(c.intro_type) + "\n"));
    RunSetup setup;
    setup.desktop = desktop;
    setup.ticks = static_cast<int>(model.size()) + 2;
    expect_intro(run_saver(dir, setup), model, g);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, IntroPictures,
    ::testing::Values(KindCase{"ShrinkingOutline", "0", 0}, KindCase{"BandedOutlines", "1", 1},
                      KindCase{"Squares", "2", 2}, KindCase{"PushDown", "3", 3}, KindCase{"PushUp", "4", 4},
                      KindCase{"PushRight", "5", 5}, KindCase{"PushLeft", "6", 6}, KindCase{"CopiedBlocks", "7", 7},
                      KindCase{"AndedBlocks", "8", 8}, KindCase{"XoredBlocks", "9", 9},
                      KindCase{"MergedBlocks", "10", 10}, KindCase{"Melting", "12", 12},
                      KindCase{"BlackAtOnce", "13", 13}),
    [](const auto& info) { return std::string(info.param.name); });

// The value modulo 14 with the value's sign; -2 asks for black at once, and a negative kind
// ends at once as kind 13 does.
INSTANTIATE_TEST_SUITE_P(
    IntroTypeValues, IntroPictures,
    ::testing::Values(KindCase{"Minus14IsKind0", "-14", 0}, KindCase{"Plus15IsKind1", "15", 1},
                      KindCase{"Plus27IsKind13", "27", 13}, KindCase{"Minus2IsBlack", "-2", 13},
                      KindCase{"Minus4EndsAtOnce", "-4", 13}, KindCase{"Minus5EndsAtOnce", "-5", 13},
                      KindCase{"Minus31EndsAtOnce", "-31", 13}),
    [](const auto& info) { return std::string(info.param.name); });

// A start whose first draw of the generator picks kind.
std::string start_picking(int kind) {
    for (int minute = 0; minute < 60; ++minute)
        for (int second = 0; second < 60; ++second) {
            char start[32];
            std::snprintf(start, sizeof start, "2026-12-20T12:%02d:%02d", minute, second);
            if (Generator(seed_of(start)).next() % 14 == kind) return start;
        }
    return kStart;
}

TEST(IntroType, MissingIsWrittenAsMinusOneAndEachRunDrawsItsKind) {
    TempDir dir;
    const std::string before = "[Screen Saver.Olvenar]\nother=5\n[Screen Saver.Olvenar Dad4]\nSpeed=10\n";
    const std::string after = "[Screen Saver.Olvenar]\nother=5\nintroType=-1\n[Screen Saver.Olvenar Dad4]\nSpeed=10\n";
    write_file(dir / "control.ini", before);
    const Picture desktop = noise_picture(201, 150, 5);
    // The second run finds "-1" and writes it again, leaving the file as it was.
    for (int kind : {9, 4}) {
        const std::string start = start_picking(kind);
        Generator g(seed_of(start));
        ASSERT_EQ(g.next() % 14, kind);
        const std::vector<Picture> model = intro_pictures(kind, desktop, g);
        RunSetup setup;
        setup.desktop = desktop;
        setup.ticks = static_cast<int>(model.size()) + 2;
        setup.start = start;
        expect_intro(run_saver(dir, setup), model, g);
        EXPECT_EQ(read_file(dir / "control.ini"), after) << "kind " << kind;
    }
}

TEST(IntroType, Minus3WritesNothingAndTheClockComesOnTheFirstTick) {
    TempDir dir;
    const std::string ini = control_ini("introType=-3\n");
    write_file(dir / "control.ini", ini);
    RunSetup setup;
    setup.desktop = noise_picture(201, 150, 5);
    const Screens s = run_saver(dir, setup);
    ASSERT_EQ(s.result.exit_code, 124) << s.result.err;
    expect_first_clock(s.after[0], Generator(seed_of(kStart)), "the first tick");
    EXPECT_EQ(read_file(dir / "control.ini"), ini);
}

// The picture shrinks inside a black frame that grows by 32 pixels a side per tick. How it is
// sampled is the stretch's own business; every pixel inside is one of the desktop's, and the
// first, mild shrink puts the desktop's corner at the inner box's corner.
TEST(IntroShrink, FramesGrowAroundTheShrunkenPictureUntilTheyMeet) {
    constexpr int W = 643, H = 479;
    const Picture desktop = noise_picture(W, H, 21);
    const std::set<std::uint32_t> desktop_colours(desktop.pixels.begin(), desktop.pixels.end());
    TempDir dir;
    write_file(dir / "control.ini", control_ini("introType=11\n"));
    RunSetup setup;
    setup.width = W;
    setup.height = H;
    setup.desktop = desktop;
    setup.ticks = 9;
    const Screens s = run_saver(dir, setup);
    ASSERT_EQ(s.result.exit_code, 124) << s.result.err;
    for (int k = 1; k <= 7; ++k) {
        ASSERT_TRUE(s.after[k - 1]) << "tick " << k;
        const Picture& p = *s.after[k - 1];
        const int n = 32 * k;
        int frame_lit = 0, inside_foreign = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const bool inside = x >= n && x < W - n && y >= n && y < H - n;
                if (!inside) frame_lit += p.at(x, y) != 0;
                else inside_foreign += desktop_colours.count(p.at(x, y)) == 0;
            }
        EXPECT_EQ(frame_lit, 0) << "tick " << k << ": the frame is not black";
        EXPECT_EQ(inside_foreign, 0) << "tick " << k << ": the inner box holds pixels not of the desktop";
        if (k == 1) {
            EXPECT_EQ(p.at(n, n), desktop.at(0, 0));
        }
    }
    ASSERT_TRUE(s.after[7]);
    EXPECT_TRUE(all_black(*s.after[7]));
    expect_first_clock(s.after[8], Generator(seed_of(kStart)), "the tick after the black one");
}

// How many drawing steps each kind takes on a full-size screen, on one whose sides are not
// multiples of 4 or 8, and on one smaller than the largest squares and blocks: the black fill
// comes on the tick after the last, the clock on the next.
struct ScreenSize {
    int width;
    int height;
    std::array<int, 14> steps;
};

constexpr ScreenSize kScreens[] = {
    {640, 480, {240, 32, 128, 120, 120, 80, 80, 127, 127, 127, 127, 7, 384, 0}},
    {643, 479, {240, 32, 128, 120, 120, 81, 81, 127, 127, 127, 127, 7, 384, 0}},
    {100, 90, {45, 32, 128, 23, 23, 13, 13, 127, 127, 127, 127, 1, 384, 0}},
};

class IntroSteps : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(IntroSteps, TheFillAndTheClockFollowTheLastStep) {
    const auto [screen, kind] = GetParam();
    const ScreenSize& size = kScreens[screen];
    const int steps = size.steps[static_cast<std::size_t>(kind)];
    TempDir dir;
    write_file(dir / "control.ini", control_ini("introType=" + std::to_string(kind) + "\n"));
    RunSetup setup;
    setup.width = size.width;
    setup.height = size.height;
    setup.ticks = steps + 2;
    setup.shots = {steps + 1, steps + 2};
    const Screens s = run_saver(dir, setup);
    ASSERT_EQ(s.result.exit_code, 124) << s.result.err;
    ASSERT_TRUE(s.after[steps]);
    EXPECT_TRUE(all_black(*s.after[steps])) << "tick " << steps + 1 << " is not the black fill";
    Generator g(seed_of(kStart));
    for (int i = 0; i < steps * intro_draws_per_step(kind); ++i) g.next();
    expect_first_clock(s.after[steps + 1], g, "tick " + std::to_string(steps + 2));
}

INSTANTIATE_TEST_SUITE_P(Screens, IntroSteps, ::testing::Combine(::testing::Range(0, 3), ::testing::Range(0, 14)),
                         [](const auto& info) {
                             const ScreenSize& size = kScreens[std::get<0>(info.param)];
                             return std::to_string(size.width) + "x" + std::to_string(size.height) + "Kind" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace e2e
