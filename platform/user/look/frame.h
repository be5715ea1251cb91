// The non-client look of a window: its border or modal frame, caption bar and system-menu box.
#pragma once

#include <string_view>

#include "gdi/font.h"
#include "geometry/geometry.h"
#include "user/look/canvas.h"

namespace plat::look {

struct FrameStyle {
    bool border = false;       // a one-pixel black line
    bool modal_frame = false;  // the thick frame of a dialog box, in place of the border
    bool caption = false;
    bool system_menu = false;  // a system-menu box at the caption's left
    int dpi = 96;              // the screen's logical resolution, which sizes the frame
};

struct FrameLayout {
    Rect caption;      // the bar, empty without a caption
    Rect system_menu;  // the box, empty without one
    Rect title;        // where the title is centred
    Rect client;
};

// Where the parts of a window whose outer rectangle is window lie, in window's coordinates.
FrameLayout frame_layout(const Rect& window, const FrameStyle& style);
// The outer rectangle of a window whose client area is client.
Rect window_for_client(const Rect& client, const FrameStyle& style);

struct FrameState {
    bool active = true;
    bool system_menu_open = false;
};
// Paints everything of the window outside its client area.
void paint_frame(const Canvas& c, const Rect& window, const FrameStyle& style, std::string_view title,
                 const Font& caption_font, const FrameState& state);

}  // namespace plat::look
