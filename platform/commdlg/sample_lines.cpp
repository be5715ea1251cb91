/*
 * Works out which sample lines fit a box and where their cells go, measured from the box's own
 * top-left corner. sample_layout builds the stacked pair with centred, tests each cell with whole,
 * and falls back to a single line when the pair does not fit. The result holds one or two lines,
 * never none, so there is something to paint even in a tiny box.
 */
#include "commdlg/sample_lines.h"

namespace plat::commdlg {

namespace {

// Letters with the umlauts the clock's users write, and the clock's own digits.
constexpr std::string_view kSampleLines[] = {"AaBb\xC4\xE4\xD6\xF6\xDC\xFC", "12:34"};

SampleLine centred(const Font& font, const Rect& box, std::string_view text, int top) {
    const int width = font.text_width(text);
    const int left = (box.width() - width) / 2;
    return {text, {left, top, left + width, top + font.height()}};
}

bool whole(const SampleLine& line, const Rect& box) {
    return line.at.left >= 0 && line.at.top >= 0 && line.at.right <= box.width() && line.at.bottom <= box.height();
}

}  // namespace

std::vector<SampleLine> sample_layout(const Font& font, const Rect& box) {
    const int height = font.height();
    // Goes negative when two lines are taller than the box: a height of 20 in a box 30 high gives
    // -5, which whole then rejects.
    const int top = (box.height() - 2 * height) / 2;
    std::vector<SampleLine> both;
    for (std::size_t i = 0; i < std::size(kSampleLines); ++i)
        both.push_back(centred(font, box, kSampleLines[i], top + static_cast<int>(i) * height));
    bool all = true;
    for (const SampleLine& l : both) all = all && whole(l, box);
    if (all) return both;
    const int alone = (box.height() - height) / 2;
    for (const std::string_view text : kSampleLines)
        if (const SampleLine l = centred(font, box, text, alone); whole(l, box)) return {l};
    return {centred(font, box, kSampleLines[0], alone)};
}

}  // namespace plat::commdlg
