/*
 * Paints the dialog controls: labels, push buttons, check boxes, radio buttons, group boxes and
 * fields. Text goes through label, which returns the rectangle it covered; buttons and marks use
 * the text's rectangle to place the dotted focus rectangle. Controls paint from back to front,
 * face first and label and focus last, and take their sizes from the canvas's metrics. No state
 * outlives a call, so a change of state shows when the control is painted again.
 */
#include "user/look/painter.h"

#include <algorithm>
#include <cmath>

#include "user/look/metrics.h"
#include "user/look/palette.h"
#include "user/look/text_layout.h"

namespace plat::look {

using namespace palette;

void dialog_face(const Canvas& c, const Rect& r) { c.fill(r, kDialogFace); }

Rect label(const Canvas& c, const Rect& box, std::string_view marked, const Font& font, const TextStyle& style) {
    // parsed owns the text that the string views below point into, so it must live until the loop
    // ends.
    const Label parsed = style.mnemonic ? parse_label(marked) : Label{std::string(marked)};
    const std::uint32_t colour = style.disabled ? kGrayText : kWindowText;
    // Text and underline are placed relative to box and cut at its edges; x can be negative for a
    // centred or right-aligned line wider than box.
    const Canvas clipped = c.inside(box);
    const int line_height = font.height();
    Rect drawn{};
    int y = 0;
    for (const Line& line : layout_lines(parsed.text, font, box.width(), style.wrap)) {
        const std::string_view text = std::string_view(parsed.text).substr(line.begin, line.length);
        const int width = font.text_width(text);
        int x = 0;
        if (style.align == Align::Center) x = (box.width() - width) / 2;
        else if (style.align == Align::Right) x = box.width() - width;
        clipped.text(font, x, y, text, colour);
        // The underline index counts through the whole text, so just the line holding that
        // character draws it, after rebasing. Index 7 in a line beginning at 5 is character 2, and
        // the width of the 2 characters before it gives the underline's start.
        if (parsed.underline >= line.begin && parsed.underline < line.begin + line.length) {
            const std::size_t at = parsed.underline - line.begin;
            const int ux = x + font.text_width(text.substr(0, at));
            const int uw = font.text_width(text.substr(at, 1));
            // This line is the underline's thickness and hides the loop's Line until the end of
            // the block.
            const int line = c.metrics().border;
            const int uy = y + font.ascent() + line;
            clipped.fill({ux, uy, ux + uw, uy + line}, colour);
        }
        // An empty line counts as one pixel wide, so its height still enters the result. The
        // offset turns box-relative positions back into the canvas's coordinates.
        drawn = bounding(drawn, Rect{x, y, x + std::max(width, 1), y + line_height}.offset(box.left, box.top));
        y += line_height;
    }
    return intersect(drawn, box);
}

void focus_rect(const Canvas& c, const Rect& r, std::uint32_t colour) {
    if (r.empty()) return;
    // One phase all round from the top-left corner, as on a checkerboard of dots as large
    // as the resolution's pixel of the classic screen.
    const int d = c.metrics().focus_dot;
    const auto dot = [&](int x, int y) {
        // Dividing by d makes square cells, and the cells whose column and row add up to an even
        // number are painted. With d 2, the top edge has pixels 0 and 1 on, 2 and 3 off, and so
        // on.
        if ((((x - r.left) / d + (y - r.top) / d) & 1) == 0) c.pixel(x, y, colour);
    };
    // A rectangle thinner than a dot limits the stroke, so that no pixel is painted outside r.
    const int t = std::min({d, r.width(), r.height()});
    for (int x = r.left; x < r.right; ++x)
        for (int i = 0; i < t; ++i) {
            dot(x, r.top + i);
            dot(x, r.bottom - 1 - i);
        }
    // The sides leave out the t rows at top and bottom, which the first loop has covered.
    for (int y = r.top + t; y < r.bottom - t; ++y)
        for (int i = 0; i < t; ++i) {
            dot(r.left + i, y);
            dot(r.right - 1 - i, y);
        }
}

namespace {

// The single line of a button's label, centred in box; returns where its text lies.
Rect centred_label(const Canvas& c, const Rect& box, std::string_view marked, const Font& font, bool disabled) {
    const Label parsed = parse_label(marked);
    // Measured without the mnemonic's marker, which takes no room on the screen; label gets the
    // marked string and finds the underline itself.
    const int width = font.text_width(parsed.text);
    const int height = font.height();
    const Rect line{box.left + (box.width() - width) / 2, box.top + (box.height() - height) / 2, 0, 0};
    const Rect text{line.left, line.top, line.left + width, line.top + height};
    // The label's box starts at the text and reaches at least to its end, so text wider than box
    // is not cut to it here and spreads over both sides.
    label(c, Rect{text.left, text.top, std::max(text.right, box.right), text.bottom}, marked, font,
          {.align = Align::Left, .wrap = false, .disabled = disabled});
    return text;
}

// A negative amount shrinks the rectangle, which is how the callers step inside a border.
Rect grown(const Rect& r, int by) { return {r.left - by, r.top - by, r.right + by, r.bottom + by}; }

}  // namespace

void push_button(const Canvas& c, const Rect& r, std::string_view marked, const Font& font, const ButtonState& s) {
    const metrics::Metrics& m = c.metrics();
    if (r.empty()) return;
    // The outer corners stay the dialog's face: the border looks rounded.
    const int border = s.is_default ? m.default_button_border : m.button_border;
    c.fill(r, kButtonFace);
    c.frame(r, border, kFrame);
    const int corner = m.button_border;
    // This has to follow the frame, as it paints the corner squares over it. They are one ordinary
    // border in size even on a default button with its heavier border.
    for (const auto& [x, y] : {std::pair{r.left, r.top}, {r.right - corner, r.top}, {r.left, r.bottom - corner},
                               {r.right - corner, r.bottom - corner}})
        c.fill({x, y, x + corner, y + corner}, kDialogFace);
    const Rect inner = grown(r, -border);
    if (s.pressed) {
        c.fill({inner.left, inner.top, inner.right, inner.top + m.button_highlight_width}, kButtonShadow);
        c.fill({inner.left, inner.top, inner.left + m.button_highlight_width, inner.bottom}, kButtonShadow);
    } else {
        // The highlight ends one pixel before the right and bottom ends, leaving those corners to
        // the shadow.
        c.fill({inner.left, inner.top, inner.right - 1, inner.top + m.button_highlight_width}, kButtonHighlight);
        c.fill({inner.left, inner.top, inner.left + m.button_highlight_width, inner.bottom - 1}, kButtonHighlight);
        // Each pass moves one pixel inwards and starts one pixel later, giving the shadow slanted
        // ends. At 96 dpi the bottom row starts at inner.left + 1 and the row above it at
        // inner.left + 2.
        for (int i = 0; i < m.button_shadow_width; ++i) {
            c.fill({inner.left + i + 1, inner.bottom - 1 - i, inner.right - i, inner.bottom - i}, kButtonShadow);
            c.fill({inner.right - 1 - i, inner.top + i + 1, inner.right - i, inner.bottom - i}, kButtonShadow);
        }
    }
    const int shift = s.pressed ? m.button_press_shift : 0;
    // A pressed button's label is centred in a shifted box, and since the focus rectangle is built
    // from the returned text, it moves along.
    const Rect text = centred_label(c, grown(inner, -m.button_shadow_width).offset(shift, shift), marked, font, s.disabled);
    // The limit is the unshifted inside of the button, so a long label's focus rectangle stays off
    // the border.
    if (s.focused) focus_rect(c, intersect(grown(text, m.focus_margin), grown(inner, -m.button_highlight_width)));
}

namespace {

// The label right of a check box's or a radio button's mark, and the focus round it.
void mark_label(const Canvas& c, const Rect& r, const Rect& mark, std::string_view marked, const Font& font,
                const CheckState& s) {
    const metrics::Metrics& m = c.metrics();
    const int height = font.height();
    // The bottom is left at 0 because the call below takes just the other three sides and sets its
    // own height of one line.
    const Rect text_box{mark.right + m.check_box_gap, r.top + (r.height() - height) / 2, r.right, 0};
    const Rect text = label(c, Rect{text_box.left, text_box.top, text_box.right, text_box.top + height}, marked, font,
                            {.align = Align::Left, .wrap = false, .disabled = s.disabled});
    // label returns the part of the text within its box, so the focus rectangle fits the visible
    // text and, cut to r, stays within the control.
    if (s.focused) focus_rect(c, intersect(grown(text, m.focus_margin), r));
}

Rect mark_box(const Rect& r, int side) {
    // The mark sits at r's left edge, centred in height: a 13-pixel mark in a 20-pixel-high
    // control starts 3 pixels down.
    const int top = r.top + (r.height() - side) / 2;
    return {r.left, top, r.left + side, top + side};
}

}  // namespace

void check_box(const Canvas& c, const Rect& r, std::string_view marked, const Font& font, const CheckState& s) {
    const metrics::Metrics& m = c.metrics();
    if (r.empty()) return;
    dialog_face(c, r);
    const Rect box = mark_box(r, m.check_box);
    c.fill(box, s.pressed ? kLightGrey : kWhite);
    c.frame(box, s.pressed ? m.check_box_pressed_border : m.border, s.disabled ? kGrayText : kFrame);
    if (s.checked) {
        // The cross of the era, corner to corner inside the border.
        const std::uint32_t ink = s.disabled ? kGrayText : kFrame;
        const int stroke = m.check_cross_stroke;
        // At 96 dpi i runs from 2 to 10 in the 13-pixel box, so both strokes keep 2 pixels from
        // its edges. They cross at i = 6, where the two squares fall on the same pixel.
        for (int i = m.check_cross_inset; i + stroke <= m.check_box - m.check_cross_inset; ++i) {
            c.fill({box.left + i, box.top + i, box.left + i + stroke, box.top + i + stroke}, ink);
            c.fill({box.right - i - stroke, box.top + i, box.right - i, box.top + i + stroke}, ink);
        }
    }
    mark_label(c, r, box, marked, font, s);
}

void radio_button(const Canvas& c, const Rect& r, std::string_view marked, const Font& font, const CheckState& s) {
    const metrics::Metrics& m = c.metrics();
    if (r.empty()) return;
    dialog_face(c, r);
    const Rect box = mark_box(r, m.check_box);
    const std::uint32_t ink = s.disabled ? kGrayText : kFrame;
    // A ring as thick as a border, and inside it a dot a third of the mark across, drawn
    // pixel by pixel from the pixels' middles so that it is round at any size.
    const double radius = m.check_box / 2.0;
    const double ring = s.pressed ? m.check_box_pressed_border : m.border;
    // Compared with the distance from the centre, so it acts as a radius: 13 / 3.5 is about 3.7,
    // which fills pixels 3 to 9 of the middle row.
    const double dot = m.check_box / 3.5;
    for (int y = 0; y < m.check_box; ++y)
        for (int x = 0; x < m.check_box; ++x) {
            const double dx = x + 0.5 - radius, dy = y + 0.5 - radius;
            const double d = std::sqrt(dx * dx + dy * dy);
            // Pixels outside the circle keep the dialog face painted above.
            if (d > radius) continue;
            std::uint32_t colour = s.pressed ? kLightGrey : kWhite;
            // The ring is tested before the dot, so the rim is drawn whether or not the button is
            // checked.
            if (d > radius - ring) colour = ink;
            else if (s.checked && d <= dot) colour = ink;
            c.pixel(box.left + x, box.top + y, colour);
        }
    mark_label(c, r, box, marked, font, s);
}

void group_box(const Canvas& c, const Rect& r, std::string_view marked, const Font& font, bool disabled) {
    const metrics::Metrics& m = c.metrics();
    if (r.empty()) return;
    const Label parsed = parse_label(marked);
    const int height = font.height();
    // The top line runs through the middle of the label's height, so the frame starts half a line
    // below r.top.
    c.frame({r.left, r.top + height / 2, r.right, r.bottom}, m.border, kFrame);
    // Without text the top line stays unbroken.
    if (parsed.text.empty()) return;
    // A long label is cut to leave an indent on both sides: in a box 100 pixels wide at 96 dpi it
    // gets at most 100 - 2 * 8 = 84.
    const int width = std::min(font.text_width(parsed.text), r.width() - 2 * m.group_label_indent);
    const int x = r.left + m.group_label_indent;
    // Clears the gap in the top line, a little wider than the text, so it must come after the
    // frame and before the label.
    c.fill({x - m.group_label_pad, r.top, x + width + m.group_label_pad, r.top + height}, kDialogFace);
    label(c, {x, r.top, x + width, r.top + height}, marked, font,
          {.align = Align::Left, .wrap = false, .disabled = disabled});
}

void black_frame(const Canvas& c, const Rect& r) { c.frame(r, c.metrics().border, kFrame); }

void gray_frame(const Canvas& c, const Rect& r) { c.frame(r, c.metrics().border, kGrayFrame); }

void field(const Canvas& c, const Rect& r, bool border) {
    c.fill(r, kWhite);
    // Drawn after the fill, which covers the whole of r and would hide the border.
    if (border) c.frame(r, c.metrics().border, kFrame);
}

}  // namespace plat::look
