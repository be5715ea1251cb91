// The clock's font, chosen in the Font dialog from the configure dialog: written by OK, and
// drawn by the next saver run.
#include <gtest/gtest.h>

#include "harness.h"

namespace e2e {
namespace {

// The box around the pixels that are not black: the one copy of the time on the screen.
struct Extent {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int height() const { return bottom - top + 1; }
};

Extent drawn(const Picture& p) {
    Extent e;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.at(x, y) != 0) {
                e.left = std::min(e.left, x);
                e.right = std::max(e.right, x);
                e.top = std::min(e.top, y);
                e.bottom = std::max(e.bottom, y);
            }
    return e;
}

// The screen right after the first tick of a saver run with this file's font.
Picture first_copy(const std::string& saver_section) {
    TempDir dir;
    write_file(dir / "control.ini", "[Screen Saver.Olvenar]\nintroType=-3\n" + saver_section);
    const RunResult r = run_headless({"--profile-dir", dir.path().string(), "--start", "2026-12-20T12:34:10", "--shot",
                                      "300:" + (dir / "shot.png").string(), "--stop-after", "400", "/s"});
    EXPECT_EQ(r.exit_code, 124) << r.err;
    return read_picture(dir / "shot.png").value_or(Picture{});
}

TEST(ConfigureFont, TheChoiceReachesTheFileOnlyThroughBothOks) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        const char* expect;  // nullptr: no file
    };
    // "&Größe" takes the focus to the size box, whose text is selected; 36 points are 48 pixels.
    const Case cases[] = {
        {"chosen", {"key Alt+F", "key Alt+G", "type 36", "key Enter", "key Enter"}, "FontHeight=-48\n"},
        {"Font dialog cancelled", {"key Alt+F", "key Alt+G", "type 36", "key Esc", "key Enter"}, "FontHeight=0\n"},
        {"configure dialog cancelled", {"key Alt+F", "key Alt+G", "type 36", "key Enter", "key Esc"}, nullptr},
        // Reached by Tab too: back from the Font dialog the focus is on its button.
        {"by Tab", {"key Tab", "key Tab", "key Tab", "key Space", "key Alt+G", "type 20", "key Enter", "key Alt+O"},
         "FontHeight=-27\n"},
        // A click into the size box leaves the caret there; typing over "12" needs the text
        // selected first: by a double click on it, or by the select-all keys.
        {"double click", {"key Alt+F", "move 365 133", "click left", "click left", "type 36", "key Enter", "key Enter"},
         "FontHeight=-48\n"},
        {"Ctrl+A", {"key Alt+F", "move 365 133", "click left", "key Ctrl+A", "type 36", "key Enter", "key Enter"},
         "FontHeight=-48\n"},
        {"click alone", {"key Alt+F", "move 365 133", "click left", "key End", "type 4", "key Enter", "key Enter"},
         "FontHeight=-165\n"},  // 124 points
    };
    for (const Case& c : cases) {
        TempDir dir;
        const RunResult r = run_configure(dir, c.keys);
        EXPECT_EQ(r.exit_code, 1) << c.name << r.err;
        if (c.expect)
            EXPECT_NE(read_file(dir / "control.ini").find(c.expect), std::string::npos)
                << c.name << "\n" << read_file(dir / "control.ini");
        else
            EXPECT_FALSE(std::filesystem::exists(dir / "control.ini")) << c.name;
    }
}

TEST(ConfigureFont, TheNextSaverRunDrawsInTheChosenSizeAndFamily) {
    TempDir dir;
    ASSERT_EQ(run_configure(dir, {"key Alt+F", "key Alt+G", "type 36", "key Enter", "key Enter"}).exit_code, 1);
    const std::string chosen = read_file(dir / "control.ini");
    const Picture big = first_copy(chosen);
    const Picture standard = first_copy("");
    ASSERT_GT(drawn(standard).height(), 0);
    // The digits' height follows the size: 36 points against the default's few pixels.
    EXPECT_GT(drawn(big).height(), 2 * drawn(standard).height());

    // Another family at the same size: another shape, of about the same height.
    std::string serif = chosen;
    const auto face = serif.find("FontFaceName=");
    ASSERT_NE(face, std::string::npos);
    serif = serif.substr(0, face) + "FontFaceName=Liberation Serif\n";
    const Picture other = first_copy(serif);
    EXPECT_NE(other, big);
    EXPECT_NEAR(drawn(other).height(), drawn(big).height(), drawn(big).height() / 4);
}

}  // namespace
}  // namespace e2e
