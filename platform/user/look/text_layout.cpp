/*
 * Strips the marks from labels and splits text into lines. Lines are offsets and not copies:
 * layout_lines cuts at line feeds and passes wrap_paragraph each paragraph's offset, so the
 * results index the whole text it was given.
 */
#include "user/look/text_layout.h"

namespace plat::look {

Label parse_label(std::string_view marked) {
    Label label;
    label.text.reserve(marked.size());
    for (std::size_t i = 0; i < marked.size(); ++i) {
        // A '&' at the very end has nothing to mark and stays as text. "&File && &Go" becomes
        // "File & Go" with underline 0, since only the first mark counts.
        if (marked[i] == '&' && i + 1 < marked.size()) {
            ++i;
            if (marked[i] != '&' && label.underline == std::string::npos) label.underline = label.text.size();
        }
        label.text.push_back(marked[i]);
    }
    return label;
}

char mnemonic_of(std::string_view marked) {
    const Label label = parse_label(marked);
    return label.underline == std::string::npos ? '\0' : label.text[label.underline];
}

namespace {

// Lays out one paragraph (no line feeds) starting at offset into lines.
void wrap_paragraph(std::string_view text, std::size_t offset, const Font& font, int width,
                    std::vector<Line>& lines) {
    std::size_t start = 0;
    while (true) {
        // Take words while the line, without its trailing spaces, still fits.
        std::size_t end = start;  // end of the text kept on this line
        std::size_t scan = start;
        while (scan < text.size()) {
            std::size_t word_end = scan;
            while (word_end < text.size() && text[word_end] == ' ') ++word_end;
            while (word_end < text.size() && text[word_end] != ' ') ++word_end;
            // The first word is taken however wide it is; otherwise a narrow box would keep the
            // loop from moving on.
            const bool first = end == start;
            if (!first && font.text_width(text.substr(start, word_end - start)) > width) break;
            end = word_end;
            scan = word_end;
        }
        lines.push_back({offset + start, end - start});
        if (end >= text.size()) return;
        start = end;
        while (start < text.size() && text[start] == ' ') ++start;
        // Only spaces were left, and they earn no line of their own.
        if (start >= text.size()) return;
    }
}

}  // namespace

std::vector<Line> layout_lines(std::string_view text, const Font& font, int width, bool wrap) {
    std::vector<Line> lines;
    std::size_t begin = 0;
    while (true) {
        const std::size_t feed = text.find('\n', begin);
        std::size_t end = feed == std::string_view::npos ? text.size() : feed;
        // The feed's position is kept because end may step back over a carriage return.
        const std::size_t stop = end;
        if (end > begin && text[end - 1] == '\r') --end;
        // Empty paragraphs still yield a line, so "a\n" gives {0, 1} and {2, 0}.
        if (wrap && end > begin) wrap_paragraph(text.substr(begin, end - begin), begin, font, width, lines);
        else lines.push_back({begin, end - begin});
        if (feed == std::string_view::npos) return lines;
        begin = stop + 1;
    }
}

}  // namespace plat::look
