// The common Font dialog run by the keyboard on a virtual screen: what it gives back in the
// logical-font record, and what it shows.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "commdlg/res/commdlg_ids.h"
#include "commdlg/typeface_choice.h"
#include "installed_faces.h"
#include "user/window_manager.h"
#include "queued_input.h"
#include "virtual_screen.h"

namespace {

// A key no control takes, and a timer: the filter below calls on_shot when either comes,
// the key in its turn among the input, the timer once everything has been painted.
constexpr WPARAM kShotKey = VK_F13;
// The number only has to differ from other timer ids in use here, since the filter knows its timer
// by this id alone.
constexpr UINT kShotTimer = 4711;

// The hook is a plain function and cannot capture, so a test hands over its look at the running
// dialog through this global. SetUp clears it, because a lambda left by an earlier test would
// refer to locals that are gone.
std::function<void()> on_shot;

// Sees a message of the modal loop before it is dispatched, with lParam pointing at the MSG.
// Returning 1 reports the message as dealt with, so the shot key never reaches a control and
// cannot disturb what is being read.
LRESULT shot_filter(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    const bool key = msg && msg->message == WM_KEYDOWN && msg->wParam == kShotKey;
    const bool timer = msg && msg->message == WM_TIMER && msg->wParam == kShotTimer;
    if (code == MSGF_DIALOGBOX && (key || timer)) {
        // A timer goes on firing until killed; without this on_shot would run again every period
        // while the dialog is still closing.
        if (timer) KillTimer(msg->hwnd, kShotTimer);
        if (on_shot) on_shot();
        return 1;
    }
    return DefHookProc(code, wParam, lParam, nullptr);
}

class FontDialog : public ::testing::Test {
protected:
    // Declared first because platform and keyboard are initialised from it, and destroyed last for
    // the same reason.
    support::VirtualScreen screen{640, 400};
    plat::Platform& platform = screen.platform();
    support::QueuedInput keyboard{platform};

    void SetUp() override {
        on_shot = nullptr;
        SetWindowsHook(WH_MSGFILTER, reinterpret_cast<FARPROC>(shot_filter));
    }
    // Takes out the filter that SetUp put in, so that hooks do not pile up from one test to the
    // next.
    void TearDown() override { UnhookWindowsHook(WH_MSGFILTER, reinterpret_cast<FARPROC>(shot_filter)); }

    void key(WPARAM vk) { keyboard.key(vk); }
    void type(std::string_view text) { keyboard.type(text); }
    void alt(char letter) { keyboard.alt(letter); }

    // Runs the dialog on a record; the input queued beforehand drives it.
    BOOL run(LOGFONT& font, DWORD flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_ANSIONLY) {
        CHOOSEFONT cf{};
        cf.lStructSize = sizeof cf;
        cf.hwndOwner = screen.window();
        // The record is both input and output: the dialog starts from it and, on OK, writes the
        // choice back into the same memory.
        cf.lpLogFont = &font;
        cf.Flags = flags;
        cf.nFontType = SCREEN_FONTTYPE;
        const BOOL chosen = ChooseFont(&cf);
        // Given in tenths of a point, so 12 points arrive as 120. It is copied on a cancelled run
        // as well, where only the return value tells that nothing was chosen.
        points = cf.iPointSize;
        return chosen;
    }

    // Starts from an all-zero record, so fields not set here are known, and a name of full length
    // still ends in a zero although strncpy adds none when it cuts.
    static LOGFONT record(const char* face, int height, int weight = 0, BYTE italic = 0) {
        LOGFONT f{};
        f.lfHeight = static_cast<std::int16_t>(height);
        f.lfWeight = static_cast<std::int16_t>(weight);
        f.lfItalic = italic;
        f.lfUnderline = 1;  // not the dialog's to change without CF_EFFECTS
        f.lfPitchAndFamily = 0x22;
        std::strncpy(f.lfFaceName, face, LF_FACESIZE - 1);
        return f;
    }

    // The text of a control of the dialog that is up.
    static std::string field(int id) {
        char buffer[64] = {};
        // The hook runs inside the dialog's own loop, where the dialog is the active window. Text
        // beyond 63 characters would be cut.
        GetWindowText(GetDlgItem(GetActiveWindow(), id), buffer, sizeof buffer);
        return buffer;
    }

    // What the last run() reported as its size, in tenths of a point.
    int points = 0;
};

// ChooseFont does not return until the dialog closes, so all keys are queued first. The shot key
// comes ahead of Return to read the fields while they still exist. At 96 dpi a height of -16 is 16
// * 72 / 96 = 12 points.
TEST_F(FontDialog, OkGivesBackWhatItStartedFromWithTheFaceItResolvesTo) {
    LOGFONT f = record("Arial", -16, 700);
    std::string face_shown, style_shown, size_shown;
    on_shot = [&] {
        face_shown = field(IDC_FONT_FACE);
        style_shown = field(IDC_FONT_STYLE);
        size_shown = field(IDC_FONT_SIZE);
    };
    key(kShotKey);
    key(VK_RETURN);
    ASSERT_TRUE(run(f));
    EXPECT_EQ(face_shown, "Liberation Sans") << "Arial is not on the machine; its metric twin is";
    EXPECT_EQ(style_shown, "Fett");
    EXPECT_EQ(size_shown, "12");
    EXPECT_STREQ(f.lfFaceName, "Liberation Sans");
    EXPECT_EQ(f.lfHeight, -16);
    EXPECT_EQ(f.lfWeight, FW_BOLD);
    EXPECT_EQ(f.lfItalic, 0);
    EXPECT_EQ(f.lfCharSet, ANSI_CHARSET);
    EXPECT_EQ(f.lfUnderline, 1) << "the rest as given";
    EXPECT_EQ(f.lfPitchAndFamily, 0x22);
    EXPECT_EQ(points, 120);
}

// Text is typed before cancelling, so the untouched record shows that a begun choice is dropped,
// not merely that nothing was entered.
TEST_F(FontDialog, EscapeAndAbbrechenLeaveTheRecordAlone) {
    for (const bool escape : {true, false}) {
        LOGFONT f = record("Liberation Serif", -20);
        const LOGFONT before = f;
        type("DejaVu");
        if (escape) key(VK_ESCAPE);
        else alt('a');
        EXPECT_FALSE(run(f));
        EXPECT_EQ(std::memcmp(&f, &before, sizeof f), 0);
    }
}

TEST_F(FontDialog, TheKeyboardAloneChoosesFamilyStyleAndSize) {
    // Without the family typed, the dialog refuses OK and waits for a choice that never comes.
    const auto library = plat::FontLibrary::create();
    ASSERT_NE(library, nullptr);
    ASSERT_EQ(support::missing_faces(*library, {"DejaVu Serif", "Liberation Sans"}), "");
    LOGFONT f = record("Liberation Sans", -16);
    // The family by typing its start; the style by its mnemonic and the arrows; a size typed.
    type("DejaVu Serif");
    alt('t');
    key(VK_DOWN);
    key(VK_DOWN);
    // Tab leads from the style to the size, the order that
    // EveryControlIsReachedByTabAndByItsMnemonic pins down. The typed 30 must replace the 12
    // standing there, and 30 * 96 / 72 gives the 40 pixels checked below.
    key(VK_TAB);
    type("30");
    key(VK_RETURN);
    ASSERT_TRUE(run(f));
    EXPECT_STREQ(f.lfFaceName, "DejaVu Serif");
    EXPECT_EQ(f.lfWeight, FW_BOLD) << "Standard, Kursiv, Fett: two down";
    EXPECT_EQ(f.lfItalic, 0);
    EXPECT_EQ(f.lfHeight, -40);
    EXPECT_EQ(points, 300);
}

// The refused text has to be overwritten by the next typing: 9 alone gives 9 * 96 / 72 = 12
// pixels, whereas an appended 9 would leave the field as unreadable as before. The shot key sits
// between the two attempts to catch the field after the refusal.
TEST_F(FontDialog, ABadSizeKeepsTheDialogUpUntilItIsMended) {
    LOGFONT f = record("Liberation Sans", -16);
    alt('g');
    type("zwei");
    key(VK_RETURN);
    std::string size_after_refusal;
    on_shot = [&] { size_after_refusal = field(IDC_FONT_SIZE); };
    key(kShotKey);
    type("9");
    key(VK_RETURN);
    ASSERT_TRUE(run(f));
    EXPECT_EQ(size_after_refusal, "zwei");
    EXPECT_EQ(f.lfHeight, -12);
}

TEST_F(FontDialog, EveryControlIsReachedByTabAndByItsMnemonic) {
    LOGFONT f = record("Liberation Sans", -16);
    std::vector<int> focus;
    // Nine readings are expected: the starting control, five after Tab, the last of them back at
    // the face, and three after the mnemonics g, t and s.
    on_shot = [&] { focus.push_back(GetDlgCtrlID(GetFocus())); };
    key(kShotKey);
    for (int i = 0; i < 5; ++i) {
        key(VK_TAB);
        key(kShotKey);
    }
    for (const char letter : {'g', 't', 's', 'o'}) {
        alt(letter);
        key(kShotKey);
        // OK's mnemonic presses it: the dialog is gone before the next key.
    }
    EXPECT_TRUE(run(f));
    EXPECT_EQ(focus, (std::vector<int>{IDC_FONT_FACE, IDC_FONT_STYLE, IDC_FONT_SIZE, IDOK, IDCANCEL, IDC_FONT_FACE,
                                       IDC_FONT_SIZE, IDC_FONT_STYLE, IDC_FONT_FACE}));
}

// Checks the arithmetic behind the dialog without opening one. Points are the height's absolute
// value times 72 over the dpi, rounded: 13 * 72 / 96 = 9.75 gives 10. Zero stands for the default
// size, and an extreme height is held at kMaxSize.
TEST(FontChoice, SizesHeightsAndStyles) {
    using namespace plat::commdlg;
    struct Height {
        int lf_height;
        int points;
    };
    for (const Height& h : {Height{-16, 12}, Height{-13, 10}, Height{16, 12}, Height{0, kDefaultSize}, Height{-1, 1},
                            Height{-32768, kMaxSize}})
        EXPECT_EQ(points_from_height(h.lf_height, 96), h.points) << h.lf_height;
    EXPECT_EQ(height_from_points(12, 96), -16);
    EXPECT_EQ(height_from_points(9, 96), -12);
    EXPECT_EQ(height_from_points(11, 96), -15) << "14.67 rounds up";
    // At twice the inch the same points are twice the pixels, and read back as themselves.
    EXPECT_EQ(height_from_points(12, 192), -32);
    EXPECT_EQ(points_from_height(-32, 192), 12);
    EXPECT_EQ(parse_size(" 30 "), 30);
    for (const char* bad : {"", "0", "1000", "12.5", "-3", "zwei", "1 2"}) EXPECT_FALSE(parse_size(bad)) << bad;
    const std::vector<Style> only_bold = {Style::Bold, Style::BoldItalic};
    EXPECT_EQ(nearest_style(only_bold, Style::Italic), Style::BoldItalic) << "the slant kept";
    EXPECT_EQ(nearest_style({Style::Regular, Style::Bold}, Style::BoldItalic), Style::Bold) << "the weight first";
    EXPECT_EQ(nearest_style({Style::Italic}, Style::Bold), Style::Italic);
    // A family that lists no styles still offers Regular, so the style list is never empty for it.
    EXPECT_EQ(styles_of({.name = "X"}), std::vector<Style>{Style::Regular});
    LOGFONT f{};
    f.lfWidth = 7;
    f.lfCharSet = 2;
    // Fills the name without a terminator, so the strlen below is right only if fill_record writes
    // one itself. Width and character set are preset to show that the first survives and the
    // second is replaced.
    std::memset(f.lfFaceName, 'x', sizeof f.lfFaceName);
    fill_record(f, std::string(40, 'A'), Style::BoldItalic, 24, 96);
    EXPECT_EQ(f.lfHeight, -32);
    EXPECT_EQ(f.lfWeight, FW_BOLD);
    EXPECT_EQ(f.lfItalic, 1);
    EXPECT_EQ(f.lfCharSet, ANSI_CHARSET);
    EXPECT_EQ(f.lfWidth, 7);
    EXPECT_EQ(std::strlen(f.lfFaceName), std::size_t(LF_FACESIZE - 1)) << "cut to the record, terminated";
}

// The dialog as it comes up.
TEST_F(FontDialog, ShowsTheLookOfTheDesktopAndTheSampleInTheFontChosen) {
    LOGFONT f = record("Liberation Serif", -27, 400, 1);
    // record() turns underlining on; with it off, the black pixels counted below cannot come from
    // an underline.
    f.lfUnderline = 0;
    plat::Rect dialog_rect, sample_rect;
    on_shot = [&] {
        const HWND dialog = GetActiveWindow();
        // The rectangles are copied while the windows exist, since the handles are of no use once
        // run() has returned. The Escape queued at the end is what lets it return.
        dialog_rect = plat::find_window(dialog)->rect;
        sample_rect = plat::find_window(GetDlgItem(dialog, IDC_FONT_SAMPLE))->rect;
        key(VK_ESCAPE);
    };
    SetTimer(screen.window(), kShotTimer, 10, nullptr);
    EXPECT_FALSE(run(f));
    // The dialog has closed by now, so both counts rely on its pixels still standing on the screen
    // surface.
    const plat::Surface& s = platform.gdi.screen;
    int navy = 0, ink = 0;
    // Counts one row, ten pixels below the dialog's top edge and so inside the caption; the
    // title's letters and the buttons may interrupt the navy, hence the demand for only half the
    // width.
    for (int x = dialog_rect.left; x < dialog_rect.right; ++x) navy += s.at(x, dialog_rect.top + 10) == 0x000080;
    for (int y = sample_rect.top; y < sample_rect.bottom; ++y)
        for (int x = sample_rect.left; x < sample_rect.right; ++x) ink += s.at(x, y) == 0x000000;
    EXPECT_GT(navy, dialog_rect.width() / 2) << "an active caption";
    EXPECT_GT(ink, 100) << "the sample's letters";
}

}  // namespace

// Builds its own screen because the fixture's is fixed without a dpi of its own. No filter is
// installed here, so only results are checked.
TEST(FontDialogDpi, PointsStayPointsAtTwiceTheLogicalInch) {
    support::VirtualScreen screen{1280, 800, "/nonexistent", 192};
    support::QueuedInput keyboard{screen.platform()};
    // Gives the chosen size in tenths of a point, or 0 when the dialog was not confirmed.
    const auto choose = [&](LOGFONT& f) {
        CHOOSEFONT cf{};
        cf.lStructSize = sizeof cf;
        cf.hwndOwner = screen.window();
        cf.lpLogFont = &f;
        cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_ANSIONLY;
        cf.nFontType = SCREEN_FONTTYPE;
        const BOOL chosen = ChooseFont(&cf);
        return chosen ? cf.iPointSize : 0;
    };
    LOGFONT f{};
    f.lfHeight = -32;
    std::strncpy(f.lfFaceName, "Liberation Sans", LF_FACESIZE - 1);
    keyboard.key(VK_RETURN);
    EXPECT_EQ(choose(f), 120) << "32 pixels at 192 dpi are 12 points";
    EXPECT_EQ(f.lfHeight, -32);
    // The second run starts from the record the first one left, at -32, and changes only its size.
    keyboard.alt('g');
    keyboard.type("20");
    keyboard.key(VK_RETURN);
    EXPECT_EQ(choose(f), 200);
    EXPECT_EQ(f.lfHeight, -53) << "20 points are 53.3 pixels at 192 dpi";
}
