/*
 * Works out where the border, caption, system-menu box, title and client area of a window lie, and
 * paints all but the client area. Layout and painting both take their sizes from the style's dpi,
 * and paint_frame asks frame_layout for its rectangles, so the painted parts match the computed
 * ones. window_for_client runs the same sums backwards.
 */
#include "user/look/frame.h"

#include <algorithm>

#include "user/look/metrics.h"
#include "user/look/palette.h"

namespace plat::look {

using namespace palette;

namespace {

// The modal frame wins over a plain border, and a caption without either still gets a border line
// round the window.
int edge(const FrameStyle& style, const metrics::Metrics& m) {
    return style.modal_frame ? m.modal_frame : (style.border || style.caption) ? m.border : 0;
}

// The caption and the black line under it.
int caption_band(const FrameStyle& style, const metrics::Metrics& m) {
    return style.caption ? m.caption_height + m.border : 0;
}

}  // namespace

FrameLayout frame_layout(const Rect& window, const FrameStyle& style) {
    const metrics::Metrics m = metrics::at(style.dpi);
    const int e = edge(style, m);
    const Rect inside{window.left + e, window.top + e, window.right - e, window.bottom - e};
    FrameLayout layout;
    layout.client = {inside.left, inside.top + caption_band(style, m), inside.right, inside.bottom};
    // A window too low for its caption gets a client area of zero height instead of an inverted
    // one.
    if (layout.client.bottom < layout.client.top) layout.client.bottom = layout.client.top;
    if (!style.caption) return layout;
    layout.caption = {inside.left, inside.top, inside.right, inside.top + m.caption_height};
    layout.title = layout.caption;
    if (style.system_menu) {
        layout.system_menu = {inside.left, inside.top, inside.left + m.system_menu_box, inside.top + m.caption_height};
        // The title starts one border further right, leaving room for the black line that
        // paint_frame draws beside the box.
        layout.title.left = layout.system_menu.right + m.border;
    }
    return layout;
}

Rect window_for_client(const Rect& client, const FrameStyle& style) {
    const metrics::Metrics m = metrics::at(style.dpi);
    const int e = edge(style, m);
    // Must stay the inverse of frame_layout. With a caption and plain border at 96 dpi, the edge
    // is 1 and the band 18 + 1, so client {0, 0, 100, 50} gives window {-1, -20, 101, 51}.
    return {client.left - e, client.top - e - caption_band(style, m), client.right + e, client.bottom + e};
}

namespace {

void system_menu_box(const Canvas& c, const Rect& box, bool open, const metrics::Metrics& m) {
    c.fill(box, open ? kDarkGrey : kLightGrey);
    const int x = box.left + (box.width() - m.system_menu_bar_width) / 2;
    const int y = box.top + (box.height() - m.system_menu_bar_height) / 2;
    const Rect bar{x, y, x + m.system_menu_bar_width, y + m.system_menu_bar_height};
    // The shadow goes first, one border down and right, so that the bar painted over it leaves
    // just its lower and right rims showing.
    c.fill(bar.offset(m.border, m.border), open ? kBlack : kDarkGrey);
    c.fill(bar, kWhite);
    c.frame(bar, m.border, kBlack);
}

}  // namespace

void paint_frame(const Canvas& c, const Rect& window, const FrameStyle& style, std::string_view title,
                 const Font& caption_font, const FrameState& state) {
    const metrics::Metrics m = metrics::at(style.dpi);
    const FrameLayout layout = frame_layout(window, style);
    const std::uint32_t caption_colour = state.active ? kActiveCaption : kInactiveCaption;
    const int b = m.border;
    if (style.modal_frame) {
        const int band = m.modal_frame_band;
        c.frame(window, b, kFrame);
        c.frame({window.left + b, window.top + b, window.right - b, window.bottom - b}, band, caption_colour);
        // The three nested frames add up to modal_frame, 1 + 3 + 1 = 5 pixels at 96 dpi, which is
        // where frame_layout starts the caption and client.
        c.frame({window.left + b + band, window.top + b + band, window.right - b - band, window.bottom - b - band}, b,
                kFrame);
    } else if (style.border || style.caption) {
        c.frame(window, b, kFrame);
    }
    if (!style.caption) return;
    const Rect& bar = layout.caption;
    c.fill({bar.left, bar.bottom, bar.right, bar.bottom + b}, kFrame);
    c.fill(layout.title, caption_colour);
    if (style.system_menu) {
        system_menu_box(c, layout.system_menu, state.system_menu_open, m);
        c.fill({layout.system_menu.right, bar.top, layout.system_menu.right + b, bar.bottom}, kFrame);
    }
    // Clipping to the title keeps long text off the system-menu box and the frame, and makes the
    // position below relative to the title's corner.
    const Canvas inside = c.inside(layout.title);
    const int width = caption_font.text_width(title);
    const int x = (layout.title.width() - width) / 2;
    const int y = (layout.title.height() - caption_font.height()) / 2;
    // A title wider than its room would get a negative x; starting at 0 keeps its beginning
    // visible and cuts its end.
    inside.text(caption_font, std::max(x, 0), y, title, state.active ? kActiveCaptionText : kInactiveCaptionText);
}

}  // namespace plat::look
