#include "user/look/frame.h"

#include "user/look/metrics.h"
#include "user/look/palette.h"

namespace plat::look {

using namespace metrics;
using namespace palette;

namespace {

int edge(const FrameStyle& style) { return style.modal_frame ? kModalFrame : (style.border || style.caption) ? kBorder : 0; }

// The caption and the black line under it.
int caption_band(const FrameStyle& style) { return style.caption ? kCaptionHeight + kBorder : 0; }

}  // namespace

FrameLayout frame_layout(const Rect& window, const FrameStyle& style) {
    const int e = edge(style);
    const Rect inside{window.left + e, window.top + e, window.right - e, window.bottom - e};
    FrameLayout layout;
    layout.client = {inside.left, inside.top + caption_band(style), inside.right, inside.bottom};
    if (layout.client.bottom < layout.client.top) layout.client.bottom = layout.client.top;
    if (!style.caption) return layout;
    layout.caption = {inside.left, inside.top, inside.right, inside.top + kCaptionHeight};
    layout.title = layout.caption;
    if (style.system_menu) {
        layout.system_menu = {inside.left, inside.top, inside.left + kSystemMenuBox, inside.top + kCaptionHeight};
        layout.title.left = layout.system_menu.right + kBorder;
    }
    return layout;
}

Rect window_for_client(const Rect& client, const FrameStyle& style) {
    const int e = edge(style);
    return {client.left - e, client.top - e - caption_band(style), client.right + e, client.bottom + e};
}

namespace {

void system_menu_box(const Canvas& c, const Rect& box, bool open) {
    c.fill(box, open ? kDarkGrey : kLightGrey);
    const int x = box.left + (box.width() - kSystemMenuBarWidth) / 2;
    const int y = box.top + (box.height() - kSystemMenuBarHeight) / 2;
    const Rect bar{x, y, x + kSystemMenuBarWidth, y + kSystemMenuBarHeight};
    c.fill(bar.offset(1, 1), open ? kBlack : kDarkGrey);
    c.fill(bar, kWhite);
    c.frame(bar, kBorder, kBlack);
}

}  // namespace

void paint_frame(const Canvas& c, const Rect& window, const FrameStyle& style, std::string_view title,
                 const Font& caption_font, const FrameState& state) {
    const FrameLayout layout = frame_layout(window, style);
    const std::uint32_t caption_colour = state.active ? kActiveCaption : kInactiveCaption;
    if (style.modal_frame) {
        c.frame(window, kBorder, kFrame);
        c.frame({window.left + kBorder, window.top + kBorder, window.right - kBorder, window.bottom - kBorder},
                kModalFrameBand, caption_colour);
        c.frame({window.left + kBorder + kModalFrameBand, window.top + kBorder + kModalFrameBand,
                 window.right - kBorder - kModalFrameBand, window.bottom - kBorder - kModalFrameBand},
                kBorder, kFrame);
    } else if (style.border || style.caption) {
        c.frame(window, kBorder, kFrame);
    }
    if (!style.caption) return;
    const Rect& bar = layout.caption;
    c.fill({bar.left, bar.bottom, bar.right, bar.bottom + kBorder}, kFrame);
    c.fill(layout.title, caption_colour);
    if (style.system_menu) {
        system_menu_box(c, layout.system_menu, state.system_menu_open);
        c.fill({layout.system_menu.right, bar.top, layout.system_menu.right + kBorder, bar.bottom}, kFrame);
    }
    const Canvas inside = c.inside(layout.title);
    const int width = caption_font.text_width(title);
    const int x = (layout.title.width() - width) / 2;
    const int y = (layout.title.height() - caption_font.height()) / 2;
    inside.text(caption_font, std::max(x, 0), y, title, state.active ? kActiveCaptionText : kInactiveCaptionText);
}

}  // namespace plat::look
