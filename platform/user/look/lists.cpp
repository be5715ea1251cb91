/*
 * Paints list rows and scroll bars as layers of filled rectangles, later ones covering earlier
 * ones. A scroll bar lays down its trough and outline, then two arrow buttons, then the thumb,
 * with bevel_button giving buttons and thumb the same raised look. Nothing is kept between calls:
 * selection, pressed arrows and the thumb's place come in with the arguments.
 */
#include "user/look/lists.h"

#include <algorithm>

#include "user/look/metrics.h"
#include "user/look/painter.h"
#include "user/look/palette.h"

namespace plat::look {

using namespace palette;

void list_item(const Canvas& c, const Rect& r, std::string_view text, const Font& font, bool selected, bool focused) {
    c.fill(r, selected ? kHighlight : kWhite);
    const Canvas row = c.inside(r);
    // The row canvas has its origin at r's corner and clips to r, so text too long for the row is
    // cut at its edge.
    row.text(font, c.metrics().edit_margin, (r.height() - font.height()) / 2, text, selected ? kHighlightText : kWindowText);
    if (focused) focus_rect(c, r, selected ? kHighlightText : kBlack);
}

namespace {

// A raised grey square, or a sunken one when pressed, inside a black outline.
void bevel_button(const Canvas& c, const Rect& r, bool pressed) {
    const metrics::Metrics& m = c.metrics();
    c.fill(r, kButtonFace);
    c.frame(r, m.border, kFrame);
    const int b = m.border, h = m.button_highlight_width;
    const Rect in{r.left + b, r.top + b, r.right - b, r.bottom - b};
    if (pressed) {
        // Pressed, the shadow lies along the top and left, and no highlight is drawn.
        c.fill({in.left, in.top, in.right, in.top + h}, kButtonShadow);
        c.fill({in.left, in.top, in.left + h, in.bottom}, kButtonShadow);
        return;
    }
    // Highlight and shadow both stop short of the top-right and bottom-left corners, which keep
    // the face colour where the two would meet.
    c.fill({in.left, in.top, in.right - h, in.top + h}, kButtonHighlight);
    c.fill({in.left, in.top, in.left + h, in.bottom - h}, kButtonHighlight);
    c.fill({in.left + h, in.bottom - h, in.right, in.bottom}, kButtonShadow);
    c.fill({in.right - h, in.top + h, in.right, in.bottom}, kButtonShadow);
}

enum class Direction { Up, Down, Left, Right };

// A solid triangle pointing the way, centred in r.
void arrow(const Canvas& c, const Rect& r, Direction d, std::uint32_t colour) {
    // A 17-pixel button gives 17 / 4 = 4 rows, of 1, 3, 5 and 7 pixels from the tip; the minimum
    // of 2 keeps a tiny arrow recognisable as a triangle.
    const int size = std::max(std::min(r.width(), r.height()) / 4, 2);  // rows from tip to base
    const int cx = r.left + r.width() / 2;
    const int cy = r.top + r.height() / 2;
    for (int i = 0; i < size; ++i) {
        // Row i lies i pixels from the tip and reaches i pixels to both sides of the centre line,
        // so the widths stay odd and the tip is a single pixel.
        switch (d) {
        case Direction::Up: c.fill({cx - i, cy - size / 2 + i, cx + i + 1, cy - size / 2 + i + 1}, colour); break;
        case Direction::Down: c.fill({cx - i, cy + size / 2 - i, cx + i + 1, cy + size / 2 - i + 1}, colour); break;
        case Direction::Left: c.fill({cx - size / 2 + i, cy - i, cx - size / 2 + i + 1, cy + i + 1}, colour); break;
        case Direction::Right: c.fill({cx + size / 2 - i, cy - i, cx + size / 2 - i + 1, cy + i + 1}, colour); break;
        }
    }
}

}  // namespace

void scroll_bar(const Canvas& c, const Rect& r, const ScrollBarLook& look) {
    if (r.empty()) return;
    // The thickness is also the length of the buttons and the thumb, which makes them square.
    const int thick = look.vertical ? r.width() : r.height();
    const Rect first = look.vertical ? Rect{r.left, r.top, r.right, r.top + thick}
                                     : Rect{r.left, r.top, r.left + thick, r.bottom};
    const Rect last = look.vertical ? Rect{r.left, r.bottom - thick, r.right, r.bottom}
                                    : Rect{r.right - thick, r.top, r.right, r.bottom};
    c.fill(r, kScrollTrough);
    c.frame(r, c.metrics().border, kFrame);
    const std::uint32_t ink = look.disabled ? kGrayText : kBlack;
    bevel_button(c, first, look.first_pressed);
    bevel_button(c, last, look.last_pressed);
    const int shift_first = look.first_pressed ? c.metrics().button_press_shift : 0;
    const int shift_last = look.last_pressed ? c.metrics().button_press_shift : 0;
    // The arrow moves with its pressed button's shift while the button's outline stays in place.
    arrow(c, first.offset(shift_first, shift_first), look.vertical ? Direction::Up : Direction::Left, ink);
    arrow(c, last.offset(shift_last, shift_last), look.vertical ? Direction::Down : Direction::Right, ink);
    // A disabled bar shows no thumb even when a position is given.
    if (look.thumb < 0 || look.disabled) return;
    // The thumb's offset counts from the bar's own start, not from the end of the first button: in
    // a 17-pixel-wide vertical bar, a thumb touching the top button has offset 17.
    const Rect thumb = look.vertical ? Rect{r.left, r.top + look.thumb, r.right, r.top + look.thumb + thick}
                                     : Rect{r.left + look.thumb, r.top, r.left + look.thumb + thick, r.bottom};
    bevel_button(c, thumb, false);
}

}  // namespace plat::look
