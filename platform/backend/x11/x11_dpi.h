// The desktop's resolution on X11, which the platform's logical dots per inch follow.
#pragma once

#include <optional>
#include <string_view>

namespace plat {

// Xft.dpi from the X resources when set (the desktop's font setting), else what the
// screen's size in millimetres gives, else the classic 96.
int x11_desktop_dpi(void* display);

// The value of Xft.dpi in the text of the X resources, if it names a usable one.
std::optional<int> xft_dpi(std::string_view resources);

// What a monitor's height in pixels and millimetres gives, in the desktop's steps of 24
// (96, 120, 144, ... as 100 %, 125 %, 150 %): a measured 101 is the classic 96, not a font
// size off by one. 96 for a size that no monitor has.
int monitor_dpi(int pixels, int millimetres);

}  // namespace plat
