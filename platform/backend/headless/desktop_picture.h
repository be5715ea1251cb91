// The desktop that headless runs show when no picture is given.
#pragma once

#include "geometry/surface.h"

namespace plat {

// A teal desktop with a window and a row of coloured icons, drawn to any size.
void draw_builtin_desktop(Surface& s);

}  // namespace plat
