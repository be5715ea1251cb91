#include "help/help_layout.h"

namespace plat::help {
namespace {

// The longest start of word that fits, at least one character.
std::size_t fitting_prefix(std::string_view word, int width, const std::function<int(std::string_view)>& measure) {
    std::size_t n = 1;
    while (n < word.size() && measure(word.substr(0, n + 1)) <= width) ++n;
    return n;
}

}  // namespace

std::vector<std::string> wrap_words(std::string_view text, int width, const std::function<int(std::string_view)>& measure) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == ' ') {
            ++pos;
            continue;
        }
        std::size_t end = text.find(' ', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view word = text.substr(pos, end - pos);
        pos = end;
        const std::string joined = line.empty() ? std::string(word) : line + ' ' + std::string(word);
        if (measure(joined) <= width) {
            line = joined;
            continue;
        }
        if (!line.empty()) lines.push_back(std::move(line));
        line.clear();
        while (!word.empty() && measure(word) > width) {
            const std::size_t n = fitting_prefix(word, width, measure);
            lines.emplace_back(word.substr(0, n));
            word.remove_prefix(n);
        }
        line = std::string(word);
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

Layout lay_out_topic(const Topic& topic, const LayoutMetrics& m) {
    Layout out;
    int y = m.margin;
    for (const std::string& line : wrap_words(topic.title, m.width, m.title_width)) {
        out.lines.push_back({m.margin, y, true, line});
        y += m.title_height;
    }
    for (const Paragraph& p : topic.paragraphs) {
        y += m.paragraph_gap;
        const int indent = p.item ? m.item_indent : 0;
        if (p.item) out.lines.push_back({m.margin, y, false, std::string(kBullet)});
        for (const std::string& line : wrap_words(p.text, m.width - indent, m.body_width)) {
            out.lines.push_back({m.margin + indent, y, false, line});
            y += m.line_height;
        }
    }
    out.height = y + m.margin;
    return out;
}

}  // namespace plat::help
