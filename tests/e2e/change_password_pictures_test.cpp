// The change-password dialog's states as the screen shows them: which labels are greyed,
// whether OK is, and which button has the default frame.
#include <algorithm>

#include <gtest/gtest.h>

#include "harness.h"

namespace e2e {
namespace {

constexpr std::uint32_t kNavy = 0x000080;
constexpr std::uint32_t kWhite = 0xFFFFFF;

struct Box {
    int left, top, right, bottom;
};

// The active dialog on the picture, found by its caption colour, and its dialog units.
struct Dialog {
    int left = 0, top = 0;  // of the client area
    double sx = 0, sy = 0;  // pixels per dialog unit
    Box at(int x, int y, int cx, int cy) const {
        return {left + int(x * sx + 0.5), top + int(y * sy + 0.5), left + int((x + cx) * sx), top + int((y + cy) * sy)};
    }
};

std::optional<Dialog> active_dialog(const Picture& p, int cx, int cy) {
    for (int y = 0; y < p.height; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < p.width; ++x)
            if (p.at(x, y) == kNavy) (first < 0 ? first : last) = x, last = x;
        if (last - first < 100) continue;
        // The navy band of the modal frame: a black line around it, the client area 5 pixels in.
        Dialog d;
        d.left = first - 1 + 5;
        const int right = last + 2 - 5;
        const int column = last - 6;  // in the caption bar, clear of its title
        int top = y + 4;
        while (top < p.height && p.at(column, top) != kWhite) ++top;
        int bottom = top;
        while (bottom < p.height && p.at(d.left + 1, bottom) == kWhite) ++bottom;
        d.top = top;
        d.sx = double(right - d.left) / cx;
        d.sy = double(bottom - top) / cy;
        return d;
    }
    return std::nullopt;
}

int darkest(const Picture& p, const Box& b) {
    int dark = 255;
    for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x) {
            const std::uint32_t c = p.at(x, y);
            dark = std::min({dark, int(c >> 16), int((c >> 8) & 0xFF), int(c & 0xFF)});
        }
    return dark;
}

int black_pixels(const Picture& p, const Box& b) {
    int n = 0;
    for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x) n += p.at(x, y) == 0;
    return n;
}

Box inset(const Box& b, int by) { return {b.left + by, b.top + by, b.right - by, b.bottom - by}; }

// Text drawn in black has black pixels; greyed text is no darker than its grey.
bool enabled_text(const Picture& p, const Box& b) { return darkest(p, b) < 0x40; }
bool greyed_text(const Picture& p, const Box& b) { return darkest(p, b) >= 0x70 && darkest(p, b) < 0xE0; }

struct State {
    const char* when;
    bool old_enabled, new_enabled, ok_enabled;
    bool ok_default;
};

void expect_state(const Picture& p, const State& s) {
    SCOPED_TRACE(s.when);
    const auto d = active_dialog(p, 174, 78);
    ASSERT_TRUE(d);
    const auto label = [&](int y) { return d->at(4, y, 80, 8); };
    for (const auto& [y, on] : {std::pair{4, s.old_enabled}, std::pair{18, s.new_enabled}, std::pair{32, s.new_enabled}})
        EXPECT_TRUE(on ? enabled_text(p, label(y)) : greyed_text(p, label(y))) << "label at " << y;
    const Box ok = d->at(44, 60, 40, 14), cancel = d->at(90, 60, 40, 14);
    EXPECT_TRUE(s.ok_enabled ? enabled_text(p, inset(ok, 4)) : greyed_text(p, inset(ok, 4))) << "OK";
    EXPECT_TRUE(enabled_text(p, inset(cancel, 4))) << "Abbruch";
    const int heavier = black_pixels(p, ok) - black_pixels(p, cancel);
    EXPECT_GT(s.ok_default ? heavier : -heavier, 40) << "the default frame";
}

std::vector<Picture> three_states(const std::string& file) {
    TempDir dir;
    write_file(dir / "control.ini", file);
    // Opened at 200 ms; a character typed at 400 and taken back at 600.
    const RunResult r = run_configure(
        dir, {"key Alt+S", "type a", "key Backspace", "key Esc", "key Esc"},
        {"--shot", "300:" + (dir / "a.png").string(), "--shot", "500:" + (dir / "b.png").string(), "--shot",
         "700:" + (dir / "c.png").string()});
    EXPECT_EQ(r.exit_code, 1) << r.err;
    std::vector<Picture> out;
    for (const char* name : {"a.png", "b.png", "c.png"})
        if (auto p = read_picture(dir / name)) out.push_back(std::move(*p));
    return out;
}

TEST(ChangePasswordPictures, ChangeModeEnablesTheNewFieldsWhileOldHasText) {
    const auto shots = three_states("[Screen Saver.Olvenar Dad4]\nPWProtected=1\n[ScreenSaver]\nPassword=kiC\n");
    ASSERT_EQ(shots.size(), 3u);
    expect_state(shots[0], {"on opening", true, false, true, true});
    expect_state(shots[1], {"old typed", true, true, true, true});
    expect_state(shots[2], {"old empty again", true, false, true, true});
}

TEST(ChangePasswordPictures, FirstPasswordModeEnablesOkAndMakesItTheDefaultWhileNewHasText) {
    const auto shots = three_states("[Screen Saver.Olvenar Dad4]\nPWProtected=1\n");
    ASSERT_EQ(shots.size(), 3u);
    expect_state(shots[0], {"on opening", false, true, false, false});
    expect_state(shots[1], {"new typed", false, true, true, true});
    expect_state(shots[2], {"new empty again", false, true, false, false});
}

}  // namespace
}  // namespace e2e
