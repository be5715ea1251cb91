// Which command lines select hack mode, the window they name and the settings they give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program.h"
#include "startup/hack_mode.h"

namespace {

// The saver's own settings, as its programs hand them to hack mode.
const std::span<const plat::HackSetting> kSettings = app::saver_program("olvenar").hack_settings;

using Args = std::vector<std::string>;

TEST(HackModeChoice, OnlyTheFrameworksOptionsSelectIt) {
    const struct {
        Args args;
        const char* framework_window;
        bool hack;
        unsigned long window;
    } cases[] = {
        {{"/s"}, nullptr, false, 0},
        {{}, nullptr, false, 0},
        {{"-root"}, nullptr, true, 0},
        {{"--root"}, nullptr, true, 0},
        {{"-window-id", "0x1a00007"}, nullptr, true, 0x1a00007},
        {{"--window-id", "1234"}, nullptr, true, 1234},
        // The framework's window, with or without -root; -window-id names another one.
        {{}, "0x400001", true, 0x400001},
        {{"-root", "-speed", "100"}, "0x400001", true, 0x400001},
        {{"-window-id", "0x500002"}, "0x400001", true, 0x500002},
        // With the framework's variable set, the other modes keep their command lines.
        {{"/c"}, "0x400001", false, 0},
        {{"/s"}, "0x400001", false, 0},
    };
    for (const auto& c : cases) {
        const auto parsed = plat::parse_hack_mode(c.args, c.framework_window, kSettings);
        ASSERT_TRUE(parsed) << parsed.error().reason;
        const std::optional<plat::HackMode>& mode = *parsed;
        EXPECT_EQ(mode.has_value(), c.hack) << (c.args.empty() ? "(none)" : c.args[0]);
        if (mode) {
            EXPECT_EQ(mode->window, c.window) << (c.args.empty() ? "(none)" : c.args[0]);
        }
    }
}

TEST(HackModeChoice, OptionsBecomeSettingsForTheRun) {
    auto parsed = plat::parse_hack_mode(Args{"-root", "-speed", "40000", "-intro", "-2", "-font-size", "48"}, nullptr,
                                        kSettings);
    ASSERT_TRUE(parsed);
    std::optional<plat::HackMode> mode = *parsed;
    ASSERT_TRUE(mode);
    ASSERT_EQ(mode->settings.size(), 3u);
    EXPECT_EQ(mode->settings[0].key, "Speed");
    EXPECT_EQ(mode->settings[0].value, "40000");
    EXPECT_EQ(mode->settings[1].section, "Screen Saver.Olvenar");
    EXPECT_EQ(mode->settings[1].key, "introType");
    EXPECT_EQ(mode->settings[1].value, "-2");
    EXPECT_EQ(mode->settings[2].key, "FontHeight");
    EXPECT_EQ(mode->settings[2].value, "-48");

    // 0 is the settings' own default: the font's own height.
    parsed = plat::parse_hack_mode(Args{"-root", "-font-size", "0"}, nullptr, kSettings);
    ASSERT_TRUE(parsed);
    mode = *parsed;
    ASSERT_TRUE(mode);
    ASSERT_EQ(mode->settings.size(), 1u);
    EXPECT_EQ(mode->settings[0].value, "0");
}

TEST(HackModeChoice, AWrongHackCommandLineIsRefused) {
    const struct {
        Args args;
        const char* framework_window;
    } cases[] = {
        {{"-window-id"}, nullptr},
        {{"-window-id", "0"}, nullptr},
        {{"-window-id", "0xzz"}, nullptr},
        {{"-root", "-speed", "0"}, nullptr},
        {{"-root", "-intro", "14"}, nullptr},
        {{"-root", "-font-size"}, nullptr},
        {{"-root", "-font-size", "-1"}, nullptr},
        {{"-root", "/s"}, nullptr},
        {{"-root"}, "not a window"},
    };
    for (const auto& c : cases) {
        // A refusal holds no mode, only its reason.
        const auto parsed = plat::parse_hack_mode(c.args, c.framework_window, kSettings);
        ASSERT_FALSE(parsed) << c.args.back();
        EXPECT_FALSE(parsed.error().reason.empty());
    }
}

}  // namespace
