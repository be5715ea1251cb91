/*
 * Places a topic's title and then its paragraphs as wrapped lines, one block below the other. The
 * y below each block is handed on to the next, and the last one plus the margin becomes the height
 * of the whole text.
 */
#include "help/help_layout.h"

#include "user/look/text_layout.h"

namespace plat::help {
namespace {

// Adds the text's wrapped lines at x from y on; returns the y below them.
int add_lines(Layout& out, std::string_view text, const Font& font, int x, int y, int width, bool title) {
    for (const look::Line& line : look::layout_lines(text, font, width, true)) {
        out.lines.push_back({x, y, title, std::string(text.substr(line.begin, line.length))});
        y += font.height();
    }
    return y;
}

}  // namespace

Layout lay_out_topic(const Topic& topic, const LayoutStyle& s) {
    Layout out;
    const int width = s.width - 2 * s.margin;
    int y = add_lines(out, topic.title, *s.title, s.margin, s.margin, width, true);
    for (const Paragraph& p : topic.paragraphs) {
        y += s.paragraph_gap;
        const int indent = p.item ? s.item_indent : 0;
        // The bullet is a line of its own at the same y as the item's first line.
        if (p.item) out.lines.push_back({s.margin, y, false, std::string(kBullet)});
        y = add_lines(out, p.text, *s.body, s.margin + indent, y, width - indent, false);
    }
    out.height = y + s.margin;
    return out;
}

}  // namespace plat::help
