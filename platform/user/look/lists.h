// The look of lists and what scrolls them: items and scroll bars.
#pragma once

#include <string_view>

#include "gdi/font.h"
#include "geometry/geometry.h"
#include "user/look/canvas.h"

namespace plat::look {

// One row of a list: selected rows in the highlight colour; the focus row dotted.
void list_item(const Canvas& c, const Rect& r, std::string_view text, const Font& font, bool selected, bool focused);

struct ScrollBarLook {
    bool vertical = true;
    int thumb = -1;            // where the thumb starts along the bar; -1: none
    bool first_pressed = false;  // the up or left arrow
    bool last_pressed = false;   // the down or right arrow
    bool disabled = false;
};
// Arrow buttons at both ends, the trough, and the square thumb; the bar's thickness is r's
// narrow side.
void scroll_bar(const Canvas& c, const Rect& r, const ScrollBarLook& look);

}  // namespace plat::look
