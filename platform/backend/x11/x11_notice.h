// The notice the saver shows in place of its screen while another program holds the
// keyboard: a box in the style of the system's message boxes, on black, in the server's
// own fixed font (no font of the program's is needed for one line).
#pragma once

#include <X11/Xlib.h>

namespace plat {

// The one line the notice says.
inline constexpr const char* kKeyboardElsewhereText = "Die Tastatur wird von einem anderen Programm gehalten.";

// Draws the notice over the whole window, width by height.
void draw_keyboard_notice(Display* display, Window window, GC gc, int width, int height);

}  // namespace plat
