#include "user/look/painter.h"

#include <algorithm>

#include "user/look/metrics.h"
#include "user/look/palette.h"
#include "user/look/text_layout.h"

namespace plat::look {

using namespace palette;

void dialog_face(const Canvas& c, const Rect& r) { c.fill(r, kDialogFace); }

Rect label(const Canvas& c, const Rect& box, std::string_view marked, const Font& font, const TextStyle& style) {
    const Label parsed = style.mnemonic ? parse_label(marked) : Label{std::string(marked)};
    const std::uint32_t colour = style.disabled ? kGrayText : kWindowText;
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
        if (parsed.underline >= line.begin && parsed.underline < line.begin + line.length) {
            const std::size_t at = parsed.underline - line.begin;
            const int ux = x + font.text_width(text.substr(0, at));
            const int uw = font.text_width(text.substr(at, 1));
            const int uy = y + font.ascent() + 1;
            clipped.fill({ux, uy, ux + uw, uy + 1}, colour);
        }
        drawn = bounding(drawn, Rect{x, y, x + std::max(width, 1), y + line_height}.offset(box.left, box.top));
        y += line_height;
    }
    return intersect(drawn, box);
}

void focus_rect(const Canvas& c, const Rect& r, std::uint32_t colour) {
    if (r.empty()) return;
    // One phase all round from the top-left corner, as on a checkerboard.
    const auto dot = [&](int x, int y) {
        if (((x - r.left + y - r.top) & 1) == 0) c.pixel(x, y, colour);
    };
    for (int x = r.left; x < r.right; ++x) {
        dot(x, r.top);
        dot(x, r.bottom - 1);
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        dot(r.left, y);
        dot(r.right - 1, y);
    }
}

namespace {

// The single line of a button's label, centred in box; returns where its text lies.
Rect centred_label(const Canvas& c, const Rect& box, std::string_view marked, const Font& font, bool disabled) {
    const Label parsed = parse_label(marked);
    const int width = font.text_width(parsed.text);
    const int height = font.height();
    const Rect line{box.left + (box.width() - width) / 2, box.top + (box.height() - height) / 2, 0, 0};
    const Rect text{line.left, line.top, line.left + width, line.top + height};
    label(c, Rect{text.left, text.top, std::max(text.right, box.right), text.bottom}, marked, font,
          {.align = Align::Left, .wrap = false, .disabled = disabled});
    return text;
}

Rect grown(const Rect& r, int by) { return {r.left - by, r.top - by, r.right + by, r.bottom + by}; }

}  // namespace

void push_button(const Canvas& c, const Rect& r, std::string_view marked, const Font& font, const ButtonState& s) {
    using namespace metrics;
    if (r.empty()) return;
    // The outer corners stay the dialog's face: the border looks rounded.
    const int border = s.is_default ? kDefaultButtonBorder : kButtonBorder;
    c.fill(r, kButtonFace);
    c.frame(r, border, kFrame);
    for (const auto& [x, y] : {std::pair{r.left, r.top}, {r.right - 1, r.top}, {r.left, r.bottom - 1},
                               {r.right - 1, r.bottom - 1}})
        c.pixel(x, y, kDialogFace);
    const Rect inner = grown(r, -border);
    if (s.pressed) {
        c.fill({inner.left, inner.top, inner.right, inner.top + kButtonHighlightWidth}, kButtonShadow);
        c.fill({inner.left, inner.top, inner.left + kButtonHighlightWidth, inner.bottom}, kButtonShadow);
    } else {
        c.fill({inner.left, inner.top, inner.right - 1, inner.top + kButtonHighlightWidth}, kButtonHighlight);
        c.fill({inner.left, inner.top, inner.left + kButtonHighlightWidth, inner.bottom - 1}, kButtonHighlight);
        for (int i = 0; i < kButtonShadowWidth; ++i) {
            c.fill({inner.left + i + 1, inner.bottom - 1 - i, inner.right - i, inner.bottom - i}, kButtonShadow);
            c.fill({inner.right - 1 - i, inner.top + i + 1, inner.right - i, inner.bottom - i}, kButtonShadow);
        }
    }
    const int shift = s.pressed ? kButtonPressShift : 0;
    const Rect text = centred_label(c, grown(inner, -kButtonShadowWidth).offset(shift, shift), marked, font, s.disabled);
    if (s.focused) focus_rect(c, intersect(grown(text, kFocusMargin), grown(inner, -kButtonHighlightWidth)));
}

void check_box(const Canvas& c, const Rect& r, std::string_view marked, const Font& font, const CheckState& s) {
    using namespace metrics;
    if (r.empty()) return;
    dialog_face(c, r);
    const int top = r.top + (r.height() - kCheckBox) / 2;
    const Rect box{r.left, top, r.left + kCheckBox, top + kCheckBox};
    c.fill(box, s.pressed ? kLightGrey : kWhite);
    c.frame(box, s.pressed ? kCheckBoxPressedBorder : kBorder, s.disabled ? kGrayText : kFrame);
    if (s.checked) {
        // The cross of the era, corner to corner inside the border.
        const std::uint32_t ink = s.disabled ? kGrayText : kFrame;
        for (int i = kCheckCrossInset; i < kCheckBox - kCheckCrossInset; ++i) {
            c.pixel(box.left + i, box.top + i, ink);
            c.pixel(box.right - 1 - i, box.top + i, ink);
        }
    }
    const int height = font.height();
    const Rect text_box{box.right + kCheckBoxGap, r.top + (r.height() - height) / 2, r.right, 0};
    const Rect text = label(c, Rect{text_box.left, text_box.top, text_box.right, text_box.top + height}, marked, font,
                            {.align = Align::Left, .wrap = false, .disabled = s.disabled});
    if (s.focused) focus_rect(c, intersect(grown(text, kFocusMargin), r));
}

void group_box(const Canvas& c, const Rect& r, std::string_view marked, const Font& font, bool disabled) {
    using namespace metrics;
    if (r.empty()) return;
    const Label parsed = parse_label(marked);
    const int height = font.height();
    c.frame({r.left, r.top + height / 2, r.right, r.bottom}, kBorder, kFrame);
    if (parsed.text.empty()) return;
    const int width = std::min(font.text_width(parsed.text), r.width() - 2 * kGroupLabelIndent);
    const int x = r.left + kGroupLabelIndent;
    c.fill({x - kGroupLabelPad, r.top, x + width + kGroupLabelPad, r.top + height}, kDialogFace);
    label(c, {x, r.top, x + width, r.top + height}, marked, font,
          {.align = Align::Left, .wrap = false, .disabled = disabled});
}

void black_frame(const Canvas& c, const Rect& r) { c.frame(r, metrics::kBorder, kFrame); }

void gray_frame(const Canvas& c, const Rect& r) { c.frame(r, metrics::kBorder, kGrayFrame); }

void field(const Canvas& c, const Rect& r, bool border) {
    c.fill(r, kWhite);
    if (border) c.frame(r, metrics::kBorder, kFrame);
}

}  // namespace plat::look
