// What holding the screen on X11 takes, alike for the guardian and the saver: a pointer
// shape that shows nothing, and the reason a grab failed in words.
#pragma once

#include <X11/Xlib.h>

namespace plat {

// A cursor of one transparent pixel, for window (any window of the screen).
Cursor x11_blank_cursor(Display* display, Window window);

// Why XGrabKeyboard or XGrabPointer answered status.
const char* x11_grab_failure(int status);

}  // namespace plat
