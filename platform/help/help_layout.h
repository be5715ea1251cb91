// Lays a help topic out in lines for a window of a given width.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "help/help_file.h"

namespace plat::help {

struct LaidLine {
    int x = 0;
    int y = 0;  // top of the line, from the top of the text
    bool title = false;
    std::string text;  // Windows-1252
};

struct Layout {
    std::vector<LaidLine> lines;
    int height = 0;  // of the whole text, the margins included
};

struct LayoutMetrics {
    int width = 0;         // room for the text, without the margins
    int margin = 0;        // around the text
    int line_height = 0;   // of the body text
    int title_height = 0;  // of the title's line
    int paragraph_gap = 0;
    int item_indent = 0;  // where an item's text starts, after its bullet
    std::function<int(std::string_view)> body_width;
    std::function<int(std::string_view)> title_width;
};

// The bullet in front of list items: Windows-1252 0x95.
inline constexpr std::string_view kBullet = "\x95";

// Breaks text into lines of at most width, at blanks; a word longer than a line is cut.
std::vector<std::string> wrap_words(std::string_view text, int width, const std::function<int(std::string_view)>& measure);

Layout lay_out_topic(const Topic& topic, const LayoutMetrics& m);

}  // namespace plat::help
