// The desktop's picture as the X server shows it, read from the root window.
#pragma once

#include "geometry/geometry.h"
#include "geometry/surface.h"

namespace plat {

// Copies what the display (an X11 Display) shows in area (desktop coordinates) into out,
// whose top-left pixel is area's top-left corner; parts of area beyond the root window are
// left as they are. False when the root window cannot be read.
bool capture_root_window(void* display, const Rect& area, Surface& out);

// Copies what a window shows into out, from its top-left corner; false when it cannot be
// read (not viewable, gone).
bool capture_window(void* display, unsigned long window, Surface& out);

// The root window's box: on X11 it spans every monitor, whichever of RandR and Xinerama
// reports them. Empty when it cannot be read.
Rect root_window_area(void* display);

}  // namespace plat
