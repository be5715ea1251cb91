/*
 * Paints labels, buttons, frames, lists and icons into small surfaces in memory and judges them by
 * single pixels and by pixel counts. A painting test makes a Board filled with a colour that the
 * look does not use, paints through a canvas on it and reads the surface back, so a pixel still in
 * that colour was left alone. Text is set in a fixed font six pixels a character wide, which lets
 * its position be worked out by hand. Label parsing, line breaking and frame layout are checked
 * through their return values, without a surface.
 */
#include <gtest/gtest.h>

#include <string>

#include "fixed_font.h"
#include "geometry/surface.h"
#include "user/look/canvas.h"
#include "user/look/frame.h"
#include "user/look/lists.h"
#include "user/look/metrics.h"
#include "user/look/painter.h"
#include "user/look/palette.h"
#include "user/look/system_icons.h"
#include "user/look/text_layout.h"

namespace plat::look {
namespace {

using namespace palette;
using support::FixedFont;

constexpr std::uint32_t kBackdrop = 0x123456;  // no colour of the look

// A small surface filled with the backdrop, and a canvas on all of it.
struct Board {
    explicit Board(int w, int h) : surface(w, h) {
        for (auto& p : surface.pixels()) p = kBackdrop;
    }
    // Makes a new canvas on the same surface at every call, with its origin at the corner and the
    // whole surface as its clip. What a temporary canvas paints therefore stays, and several calls
    // add up to one picture.
    Canvas canvas(int dpi = metrics::kBaseDpi) { return Canvas(surface, Region(surface.bounds()), 0, 0, dpi); }
    std::uint32_t at(int x, int y) const { return surface.at(x, y); }
    // How many pixels of r have the colour.
    int count(const Rect& r, std::uint32_t colour) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += surface.at(x, y) == colour;
        return n;
    }
    Surface surface;
};

const FixedFont kFont;

// A doubled & stands for one plain &, and the first single & marks the letter after it. In
// "&&&Abbruch" the first two give the & at index 0 and the third marks the A at index 1. A lone &
// at the end stays as text, and a second mark, as in "&a&b", is dropped without moving the
// underline.
TEST(LookText, LabelsLoseTheirMarksAndKeepTheMnemonic) {
    struct Case {
        const char* marked;
        const char* text;
        std::size_t underline;
        char mnemonic;
    };
    for (const Case& c : {Case{"&OK", "OK", 0, 'O'}, Case{"Schri&ftart ...", "Schriftart ...", 5, 'f'},
                          Case{"Drag && Drop", "Drag & Drop", std::string::npos, 0},
                          Case{"&&&Abbruch", "&Abbruch", 1, 'A'}, Case{"Ende&", "Ende&", std::string::npos, 0},
                          Case{"&a&b", "ab", 0, 'a'}}) {
        const Label l = parse_label(c.marked);
        EXPECT_EQ(l.text, c.text) << c.marked;
        EXPECT_EQ(l.underline, c.underline) << c.marked;
        EXPECT_EQ(mnemonic_of(c.marked), c.mnemonic) << c.marked;
    }
}

// The ü is written as a literal of its own, "\xFC", because the f that follows is a hex digit and
// would otherwise be read as part of the escape.
TEST(LookText, LinesBreakAtLineFeedsAndBetweenWords) {
    // The layout returns begin and length into the text it was given, not copies, so the lambda
    // cuts the strings out for comparison.
    const auto lines = [](std::string_view text, int width, bool wrap) {
        std::vector<std::string> out;
        for (const Line& l : layout_lines(text, kFont, width, wrap)) out.emplace_back(text.substr(l.begin, l.length));
        return out;
    };
    using V = std::vector<std::string>;
    // Six pixels a character: 60 pixels hold ten.
    EXPECT_EQ(lines("Falsches Kennwort!\n\nPr\xFC" "fen Sie", 600, true), (V{"Falsches Kennwort!", "", "Pr\xFC" "fen Sie"}));
    // "eins zwei" is nine characters, 54 pixels; with " drei" it would be 84, so the break comes
    // before drei. The space at the break belongs to neither line.
    EXPECT_EQ(lines("eins zwei drei vier", 60, true), (V{"eins zwei", "drei vier"}));
    EXPECT_EQ(lines("eins zwei drei vier", 60, false), (V{"eins zwei drei vier"}));
    // The first word is 17 characters, 102 pixels. A word wider than the box stays whole on a line
    // of its own instead of being cut.
    EXPECT_EQ(lines("Bildschirmschoner aus", 60, true), (V{"Bildschirmschoner", "aus"}));
    // A carriage return with its line feed counts as one break and is not part of the line. A line
    // feed at the very end opens one more, empty line.
    EXPECT_EQ(lines("a\r\nb\n", 60, true), (V{"a", "b", ""}));
    // Four characters fit. The whole run of spaces at the break is swallowed, so the second line
    // does not start with blanks.
    EXPECT_EQ(lines("ab    cd", 24, true), (V{"ab", "cd"}));
}

TEST(LookPainter, LabelsUnderlineTheirMnemonicAndGreyWhenDisabled) {
    Board b(60, 30);
    label(b.canvas(), {0, 0, 60, 30}, "a&bc\nd", kFont, {});
    // The underline lies one row below the baseline row of the first line. The three counts split
    // that row into the cells of a, b and c, six pixels each.
    const int underline_y = FixedFont::kAscent + 1;
    EXPECT_EQ(b.count({0, underline_y, 6, underline_y + 1}, kBlack), 0);
    EXPECT_EQ(b.count({6, underline_y, 12, underline_y + 1}, kBlack), 6) << "under the b, its whole advance";
    EXPECT_EQ(b.count({12, underline_y, 18, underline_y + 1}, kBlack), 0);
    EXPECT_EQ(b.at(2, FixedFont::kHeight + 4), kBlack) << "the d on the second line";

    Board g(60, 12);
    label(g.canvas(), {0, 0, 60, 12}, "&x", kFont, {.disabled = true});
    // Grey replaces black for the text and its underline alike, so no black may be left anywhere
    // on the board.
    EXPECT_EQ(g.count({0, 0, 60, 12}, kBlack), 0);
    EXPECT_GT(g.count({0, 0, 6, 12}, kGrayText), 0);
}

TEST(LookPainter, CentredLabelsCentreEachLineAndStayInTheirBox) {
    Board b(40, 24);
    label(b.canvas(), {10, 0, 30, 10}, "ab\nabcdefgh", kFont, {.align = Align::Center});
    // "ab" is 12 wide in a 20-wide box at 10: it starts at 14.
    EXPECT_EQ(b.at(14, 4), kBackdrop);
    // The cell starts at 14 but the ink one pixel later, at 15. The cell ends at 14 + 12 = 26, and
    // its last column, 25, is blank again.
    EXPECT_EQ(b.at(15, 4), kBlack);
    EXPECT_EQ(b.at(25, 4), kBackdrop);
    EXPECT_EQ(b.count({0, 10, 40, 24}, kBlack), 0) << "the second line lies below the box";
    // Nothing black may stand left or right of the box either; "abcdefgh" is 48 pixels wide and
    // would stick out on both sides of a box of 20.
    EXPECT_EQ(b.count({0, 0, 10, 10}, kBlack) + b.count({30, 0, 40, 10}, kBlack), 0);
}

TEST(LookPainter, PushButtonsInEveryState) {
    const Rect r{0, 0, 40, 20};
    Board plain(40, 20);
    // The button is built up from outside to inside: black outline without its corner pixels, then
    // highlight and shadow, then the face, then the label. The checks walk in along the diagonal,
    // from (0, 0) at the top left and from (39, 19) at the bottom right.
    push_button(plain.canvas(), r, "&OK", kFont, {});
    EXPECT_EQ(plain.at(0, 0), kDialogFace) << "rounded corner";
    EXPECT_EQ(plain.at(39, 19), kDialogFace);
    EXPECT_EQ(plain.at(1, 0), kBlack);
    EXPECT_EQ(plain.at(1, 1), kWhite) << "highlight at the top left";
    EXPECT_EQ(plain.at(2, 2), kButtonFace) << "one pixel of highlight";
    EXPECT_EQ(plain.at(38, 18), kButtonShadow) << "shadow at the bottom right";
    EXPECT_EQ(plain.at(37, 17), kButtonShadow) << "two pixels of shadow";
    EXPECT_EQ(plain.count(r, kBackdrop), 0) << "the whole rectangle is painted";
    // The label "OK" (12 x 10) centred, its mnemonic underlined.
    EXPECT_EQ(plain.at(15, 8), kBlack);
    // The label box is (14, 5)-(26, 15), so row 14 is its last row. The six pixels are the cell of
    // the O, from 14 to 20.
    EXPECT_EQ(plain.count({14, 14, 20, 15}, kBlack), 6);

    Board def(40, 20);
    push_button(def.canvas(), r, "&OK", kFont, {.is_default = true});
    // The default button has a second black ring inside the outline, which pushes the highlight in
    // by one pixel, from (1, 1) to (2, 2).
    EXPECT_EQ(def.at(1, 1), kBlack) << "the heavy frame";
    EXPECT_EQ(def.at(2, 2), kWhite);

    Board pressed(40, 20);
    push_button(pressed.canvas(), r, "&OK", kFont, {.pressed = true});
    EXPECT_EQ(pressed.at(1, 1), kButtonShadow) << "shadow at the top left";
    EXPECT_EQ(pressed.at(38, 18), kButtonFace) << "no shadow below";
    // Pressed, the label shifts by one pixel right and down, so the ink seen at (15, 8) on the
    // raised button is now at (16, 9).
    EXPECT_EQ(pressed.at(15, 8), kButtonFace) << "the label moved";
    EXPECT_EQ(pressed.at(16, 9), kBlack);

    Board focused(40, 20);
    push_button(focused.canvas(), r, "&OK", kFont, {.focused = true});
    // The dotted rectangle one pixel round the label at (14, 5)-(26, 15).
    EXPECT_EQ(focused.at(13, 4), kBlack);
    // Every other pixel along the edge is set, counted from the corner (13, 4): (15, 4) and (13,
    // 6) are dots, (14, 4) and (13, 7) are gaps.
    EXPECT_EQ(focused.at(14, 4), kButtonFace);
    EXPECT_EQ(focused.at(15, 4), kBlack);
    EXPECT_EQ(focused.at(13, 6), kBlack);
    EXPECT_EQ(focused.at(13, 7), kButtonFace);

    Board disabled(40, 20);
    push_button(disabled.canvas(), r, "&OK", kFont, {.disabled = true});
    EXPECT_EQ(disabled.at(15, 8), kGrayText);
    // The area starts two pixels in, which leaves the outline out, so what is counted is the label
    // and its underline.
    EXPECT_EQ(disabled.count({2, 2, 38, 18}, kBlack), 0);
}

TEST(LookPainter, CheckBoxesCrossWhenCheckedAndMarkTheirLabel) {
    const Rect r{0, 0, 60, 15};
    Board off(60, 15);
    check_box(off.canvas(), r, "&Kennwortschutz", kFont, {});
    // The box is centred in the height of the control, so its rows are counted from here.
    const int top = (15 - metrics::kClassic.check_box) / 2;
    EXPECT_EQ(off.at(0, top), kBlack);
    EXPECT_EQ(off.at(6, top + 6), kWhite);
    Board on(60, 15);
    check_box(on.canvas(), r, "&Kennwortschutz", kFont, {.checked = true});
    EXPECT_EQ(on.at(6, top + 6), kBlack) << "the cross's centre";
    EXPECT_EQ(on.at(2, top + 2), kBlack);
    // Column 2 and column check_box - 3 each have two pixels of box outside them, so these are the
    // upper ends of the two strokes. Between them the box stays white, which tells a cross from a
    // filled square.
    EXPECT_EQ(on.at(metrics::kClassic.check_box - 3, top + 2), kBlack);
    EXPECT_EQ(on.at(6, top + 2), kWhite);
    // The label starts after the box and its gap; the text clips at the control's edge.
    const int text_x = metrics::kClassic.check_box + metrics::kClassic.check_box_gap;
    EXPECT_EQ(on.at(text_x + 1, 6), kBlack);
    EXPECT_EQ(on.count({0, 0, 60, 15}, kBackdrop), 0);
    Board focused(60, 15);
    check_box(focused.canvas(), r, "K", kFont, {.focused = true});
    // The column just before the label holds the left side of the dotted focus rectangle. Being
    // dotted, it sets about half of its rows, so the check asks for more than two and not for an
    // exact number.
    EXPECT_GT(focused.count({text_x - 1, 0, text_x, 15}, kBlack), 2) << "dots left of the label";
}

TEST(LookPainter, RadioMarksAreRoundAndGrowWithTheResolution) {
    for (const int dpi : {96, 192}) {
        // Size and canvas must use the same resolution: the expected positions are fractions of
        // the side at that dpi. The control is four sides wide to leave room for the label.
        const int side = metrics::at(dpi).check_box;
        const Rect r{0, 0, 4 * side, side};
        Board on(4 * side, side);
        radio_button(on.canvas(dpi), r, "&Ja", kFont, {.checked = true});
        EXPECT_EQ(on.at(side / 2, side / 2), kBlack) << dpi << ": the dot";
        EXPECT_EQ(on.at(side / 2, 0), kBlack) << "the ring's top";
        EXPECT_EQ(on.at(0, 0), kDialogFace) << "round: the corner is the face";
        EXPECT_EQ(on.at(side / 2, side / 5), kWhite) << "between ring and dot";
        Board off(4 * side, side);
        radio_button(off.canvas(dpi), r, "&Ja", kFont, {});
        EXPECT_EQ(off.at(side / 2, side / 2), kWhite);
    }
    EXPECT_EQ(metrics::at(192).check_box, 2 * metrics::kClassic.check_box);
}

TEST(LookPainter, GroupBoxesSetTheirLabelIntoTheTopLine) {
    Board b(80, 40);
    // Gives the board the dialog's face colour first, so that the gap round the label can be told
    // from the line by its colour.
    b.canvas().fill({0, 0, 80, 40}, kDialogFace);
    group_box(b.canvas(), {0, 0, 80, 40}, "Kennwort", kFont, false);
    // The top line runs through the middle of the label's height, not along the top of the
    // rectangle.
    const int line = FixedFont::kHeight / 2;
    EXPECT_EQ(b.at(2, line), kBlack);
    // The line stops one pad before the label. The last pixel ahead of the pad is still black, and
    // the last pixel of the pad itself already shows the face.
    EXPECT_EQ(b.at(metrics::kClassic.group_label_indent - metrics::kClassic.group_label_pad - 1, line), kBlack);
    EXPECT_EQ(b.at(metrics::kClassic.group_label_indent - 1, line), kDialogFace) << "clear round the label";
    EXPECT_EQ(b.at(79, 20), kBlack);
    EXPECT_EQ(b.at(40, 39), kBlack);
    EXPECT_EQ(b.at(40, 20), kDialogFace);
}

TEST(LookPainter, FramesAndFields) {
    Board b(30, 10);
    black_frame(b.canvas(), {0, 0, 10, 10});
    gray_frame(b.canvas(), {10, 0, 20, 10});
    field(b.canvas(), {20, 0, 30, 10}, true);
    // A frame one pixel thick on a 10 x 10 square has 10 * 10 - 8 * 8 = 36 pixels. A thicker or
    // broken frame would change the count.
    EXPECT_EQ(b.count({0, 0, 10, 10}, kBlack), 36);
    EXPECT_EQ(b.count({10, 0, 20, 10}, kGrayFrame), 36);
    EXPECT_EQ(b.at(5, 5), kBackdrop) << "frames leave their inside";
    EXPECT_EQ(b.at(25, 5), kWhite);
    EXPECT_EQ(b.at(20, 5), kBlack);
}

TEST(LookFrame, LayoutAndItsInverseAgree) {
    const FrameStyle dialog{.modal_frame = true, .caption = true, .system_menu = true};
    const Rect window{0, 0, 200, 100};
    const FrameLayout l = frame_layout(window, dialog);
    const int e = metrics::kClassic.modal_frame;
    EXPECT_EQ(l.caption, (Rect{e, e, 200 - e, e + metrics::kClassic.caption_height}));
    EXPECT_EQ(l.system_menu, (Rect{e, e, e + metrics::kClassic.system_menu_box, e + metrics::kClassic.caption_height}));
    // The client area starts one row below the caption, because that row holds a black line
    // between the two. window_for_client has to add the row again.
    EXPECT_EQ(l.client, (Rect{e, e + metrics::kClassic.caption_height + 1, 200 - e, 100 - e}));
    EXPECT_EQ(window_for_client(l.client, dialog), window);
    // Runs the round trip for no decoration, a border alone and a caption alone, as each part
    // takes its own share off the client area.
    for (const FrameStyle& s : {FrameStyle{}, FrameStyle{.border = true}, FrameStyle{.caption = true}}) {
        const Rect client = frame_layout(window, s).client;
        EXPECT_EQ(window_for_client(client, s), window);
    }
    EXPECT_EQ(frame_layout(window, {}).client, window);
    EXPECT_EQ(frame_layout(window, {.border = true}).client, (Rect{1, 1, 199, 99}));
}

TEST(LookFrame, ActiveDialogsHaveANavyCaptionAndFrame) {
    const FrameStyle dialog{.modal_frame = true, .caption = true, .system_menu = true};
    const Rect window{0, 0, 120, 60};
    Board b(120, 60);
    paint_frame(b.canvas(), window, dialog, "Titel", kFont, {});
    const FrameLayout l = frame_layout(window, dialog);
    EXPECT_EQ(b.at(0, 30), kBlack);
    EXPECT_EQ(b.at(2, 30), kNavy) << "the band";
    // The modal frame is a coloured band between two black lines; this is the inner one, on the
    // last column before the caption and the client area.
    EXPECT_EQ(b.at(metrics::kClassic.modal_frame - 1, 30), kBlack);
    EXPECT_EQ(b.at(l.client.left + 3, l.client.top + 3), kBackdrop) << "the client area is not touched";
    EXPECT_EQ(b.at(l.caption.right - 2, l.caption.top + 2), kNavy);
    EXPECT_EQ(b.at(l.caption.left + 1, l.caption.top + 1), kLightGrey) << "the system-menu box";
    EXPECT_EQ(b.at(l.system_menu.right, l.caption.top + 5), kBlack) << "the line right of the box";
    EXPECT_EQ(b.count({l.caption.left, l.caption.bottom, l.caption.right, l.caption.bottom + 1}, kBlack),
              l.caption.width());
    // "Titel" (30 pixels) centred in the part right of the box.
    const int x = l.title.left + (l.title.width() - 30) / 2;
    // x and y are the corner of the text cell; the ink starts one pixel to the right, hence x + 1
    // for the glyph and x - 1 for the bare caption.
    const int y = l.caption.top + (metrics::kClassic.caption_height - FixedFont::kHeight) / 2;
    EXPECT_EQ(b.at(x + 1, y + 3), kWhite);
    EXPECT_EQ(b.at(x - 1, y + 3), kNavy);

    Board inactive(120, 60);
    paint_frame(inactive.canvas(), window, dialog, "Titel", kFont, {.active = false});
    // Inactive, the colours swap roles: band white, title black. The geometry stays, so x and y
    // from the active window still apply.
    EXPECT_EQ(inactive.at(2, 30), kWhite);
    EXPECT_EQ(inactive.at(x + 1, y + 3), kBlack);
}

TEST(LookLists, SelectedRowsAreHighlightedAndTheFocusRowDotted) {
    Board b(40, 24);
    list_item(b.canvas(), {0, 0, 40, 12}, "ab", kFont, false, false);
    list_item(b.canvas(), {0, 12, 40, 24}, "ab", kFont, true, true);
    EXPECT_EQ(b.at(30, 6), kWhite);
    // A row is 12 high and the text 10, so the text starts one row down; the 3 picks a row with
    // ink. The second item has the same offsets from its top at 12.
    EXPECT_EQ(b.at(metrics::kClassic.edit_margin + 1, 1 + 3), kBlack) << "text on a plain row";
    EXPECT_EQ(b.at(30, 18), kNavy);
    EXPECT_EQ(b.at(metrics::kClassic.edit_margin + 1, 13 + 3), kWhite) << "text on the selected row";
    EXPECT_EQ(b.at(0, 12), kWhite) << "the focus dots show on the highlight";
    EXPECT_EQ(b.at(1, 12), kNavy);
}

TEST(LookLists, ScrollBarsHaveArrowsATroughAndASquareThumb) {
    Board b(17, 100);
    scroll_bar(b.canvas(), {0, 0, 17, 100}, {.vertical = true, .thumb = 40});
    EXPECT_EQ(b.at(8, 20), kLightGrey) << "trough";
    EXPECT_EQ(b.at(0, 20), kBlack) << "outline";
    EXPECT_EQ(b.at(8, 8), kBlack) << "the up arrow's triangle";
    EXPECT_EQ(b.at(8, 91), kBlack) << "the down arrow's";
    EXPECT_EQ(b.at(1, 41), kWhite) << "the thumb's highlight";
    EXPECT_EQ(b.at(8, 40), kBlack) << "the thumb's outline";
    // The thumb is as long as the bar is wide: its outline runs from 40 to 40 + 17 - 1 = 56, and
    // at 58 the trough shows again.
    EXPECT_EQ(b.at(8, 56), kBlack);
    EXPECT_EQ(b.at(8, 58), kLightGrey);
    EXPECT_EQ(b.count({0, 0, 17, 100}, kBackdrop), 0);

    Board pressed(100, 17);
    scroll_bar(pressed.canvas(), {0, 0, 100, 17}, {.vertical = false, .first_pressed = true});
    EXPECT_EQ(pressed.at(1, 1), kButtonShadow) << "the left arrow sunk";
    EXPECT_EQ(pressed.at(84, 1), kWhite) << "the right one raised";
    // Each arrow takes 17 pixels of the length, which leaves 17 to 83 for the trough, and the
    // outline takes the first and last row. If the whole of that area has the trough's colour, no
    // thumb was drawn.
    EXPECT_EQ(pressed.count({17, 1, 83, 16}, kLightGrey), 66 * 15) << "no thumb";
}

TEST(LookIcons, SystemIconsAreThePlatformsOwn) {
    for (const unsigned id : {kIconHand, kIconQuestion, kIconExclamation, kIconAsterisk}) {
        const auto icon = system_icon(id);
        ASSERT_TRUE(icon) << id;
        EXPECT_EQ(icon->width, metrics::kClassic.icon);
        EXPECT_EQ(icon->height, metrics::kClassic.icon);
        ASSERT_EQ(icon->pixels.size(), std::size_t(metrics::kClassic.icon * metrics::kClassic.icon));
        // The top byte of a pixel is its opacity; 0 means that the background shows there.
        EXPECT_EQ(icon->pixels[0] >> 24, 0u) << "the corner shows through";
    }
    // Reads one pixel at any (x, y), stored row by row, and returns it by value, so nothing of the
    // icon needs to outlive the call.
    const auto centre = [](unsigned id, int x, int y) { return system_icon(id)->pixels[y * metrics::kClassic.icon + x]; };
    EXPECT_EQ(centre(kIconExclamation, 5, 16), 0xFFFFFF00u) << "yellow disc";
    EXPECT_EQ(centre(kIconExclamation, 15, 10), 0xFF000000u) << "black mark";
    EXPECT_EQ(centre(kIconHand, 16, 5), 0xFFFF0000u) << "red sign";
    EXPECT_EQ(centre(kIconAsterisk, 14, 16), 0xFF0000FFu) << "blue i";
    EXPECT_FALSE(system_icon(0x7F00));
    EXPECT_FALSE(system_icon(100));
}

TEST(LookIcons, AtALargerResolutionTheyAreDrawnForTheirSizeNotStretched) {
    for (const unsigned id : {kIconHand, kIconQuestion, kIconExclamation, kIconAsterisk}) {
        Board classic(40, 40), large(80, 80);
        ASSERT_TRUE(draw_system_icon(classic.canvas(96), 0, 0, id));
        ASSERT_TRUE(draw_system_icon(large.canvas(192), 0, 0, id));
        EXPECT_EQ(classic.at(32, 32), kBackdrop) << "the classic picture is 32 pixels";
        EXPECT_EQ(large.at(64, 64), kBackdrop) << "at 192 dpi, 64";
        EXPECT_EQ(classic.at(0, 0), kBackdrop) << "the corners show through";
        EXPECT_EQ(large.at(0, 0), kBackdrop);
        // The same picture: where the classic one has a colour in the middle of a run of it,
        // the large one has it at twice the place.
        int same = 0, compared = 0;
        for (int y = 1; y < 31; ++y)
            for (int x = 1; x < 31; ++x) {
                const std::uint32_t c = classic.at(x, y);
                // Skips pixels that differ from one of their four neighbours. Edges may fall
                // differently at the two sizes, so only the inside of an area can be compared
                // fairly.
                if (classic.at(x - 1, y) != c || classic.at(x + 1, y) != c || classic.at(x, y - 1) != c ||
                    classic.at(x, y + 1) != c)
                    continue;
                ++compared;
                same += large.at(2 * x, 2 * y) == c;
            }
        // A tenth of the compared pixels may differ, which leaves room for thin parts and curves
        // that move slightly when drawn at twice the size.
        EXPECT_GT(same, compared * 9 / 10) << id;
        // Drawn for the size: the edges are not blocks of four equal pixels everywhere.
        int mixed = 0;
        for (int y = 0; y < 64; y += 2)
            for (int x = 0; x < 64; x += 2) {
                const std::uint32_t c = large.at(x, y);
                // Doubling the classic picture would make every 2 x 2 block a single colour and
                // leave this count at 0.
                mixed += large.at(x + 1, y) != c || large.at(x, y + 1) != c || large.at(x + 1, y + 1) != c;
            }
        EXPECT_GT(mixed, 8) << id;
    }
    EXPECT_FALSE(draw_system_icon(Board(4, 4).canvas(192), 0, 0, 100));
}

TEST(LookCanvas, PicturesKeepTheirTransparencyAndClip) {
    Board b(6, 4);
    const std::uint32_t pixels[] = {0xFF00FF00, 0x00FFFFFF, 0xFF0000FF, 0xFF0000FF};
    // The origin is (1, 1), so the first picture covers (1, 1)-(3, 3) of the surface and the
    // second starts at (4, 1). The clip is in surface coordinates and ends before column 5, where
    // the second picture's right column would land.
    Canvas c(b.surface, Region(Rect{0, 0, 5, 4}), 1, 1);
    c.picture(0, 0, 2, 2, pixels);
    c.picture(3, 0, 2, 2, pixels);  // its right column falls outside the clip
    EXPECT_EQ(b.at(1, 1), 0x00FF00u);
    EXPECT_EQ(b.at(2, 1), kBackdrop);
    EXPECT_EQ(b.at(2, 2), 0x0000FFu);
    EXPECT_EQ(b.at(4, 1), 0x00FF00u);
    EXPECT_EQ(b.at(5, 2), kBackdrop);
    // Inside a part, coordinates start at its corner and nothing leaves it.
    Board d(8, 8);
    d.canvas().inside({2, 2, 4, 4}).fill({-5, -5, 50, 50}, kBlack);
    // The part is 2 x 2, so a fill far larger than it on every side leaves exactly four pixels.
    EXPECT_EQ(d.count({0, 0, 8, 8}, kBlack), 4);
    EXPECT_EQ(d.at(2, 2), kBlack);
}

}  // namespace
}  // namespace plat::look
