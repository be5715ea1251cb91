// Laying out a control's text: mnemonics, line breaks and word wrap.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "gdi/font.h"

namespace plat::look {

// A label with its '&' marks taken out: "&&" stands for one '&', and '&' before another
// character marks that character as the mnemonic, shown underlined.
struct Label {
    std::string text;
    std::size_t underline = std::string::npos;  // index into text
};
Label parse_label(std::string_view marked);

// The mnemonic character of a marked label, 0 when it has none.
char mnemonic_of(std::string_view marked);

// One line of laid-out text: [begin, begin + length) of the text.
struct Line {
    std::size_t begin = 0;
    std::size_t length = 0;
};

// Breaks at every line feed (a carriage return before it is dropped), and with wrap also
// between words where a line would be wider than width; a word wider than the whole line
// stands on a line of its own. Spaces at a wrapped line's end are not part of it.
std::vector<Line> layout_lines(std::string_view text, const Font& font, int width, bool wrap);

}  // namespace plat::look
