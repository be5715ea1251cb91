// Opening the X display, and when it cannot be opened, saying which one and why, in words
// that tell the user what to check: the guardian and every plain-Xlib backend open it so.
#pragma once

#include <X11/Xlib.h>

#include "base/result.h"

namespace plat {

// Opens the display named (the value of DISPLAY; null or empty: it is not set). Without one,
// the reason names the display and the cause: not set, not a display name, no X server
// listening there, or a server that refused the connection (its own reason, which Xlib
// prints when it refuses, comes once: the diagnosis connects no second X client).
Result<Display*> open_x11_display(const char* name);

}  // namespace plat
