// The monitors of the X screen, as RandR reports them.
#pragma once

#include <X11/Xlib.h>

#include <optional>

#include "geometry/geometry.h"

namespace plat {

// The primary monitor's box on the root window, else the first one's; none where the server
// reports no monitor (no RandR 1.5).
std::optional<Rect> x11_first_monitor(Display* display);

}  // namespace plat
