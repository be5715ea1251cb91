// Lays a help topic out in lines for a window of a given width.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gdi/font.h"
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

struct LayoutStyle {
    const Font* body = nullptr;
    const Font* title = nullptr;
    int width = 0;          // of the window's text area, the margins included
    int margin = 0;         // around the text
    int paragraph_gap = 0;  // above each paragraph
    int item_indent = 0;    // where an item's text starts, after its bullet
};

// The bullet in front of list items: Windows-1252 0x95.
inline constexpr std::string_view kBullet = "\x95";

Layout lay_out_topic(const Topic& topic, const LayoutStyle& style);

}  // namespace plat::help
