// The desktop's picture before the lock hides it: every output's, copied by the compositor
// (wlr-screencopy) and laid out as the outputs lie, scaled to their logical size.
#pragma once

#include <cstdint>
#include <vector>

#include "backend/wayland/wayland_globals.h"
#include "geometry/geometry.h"

namespace plat {

struct CaptureTarget {
    wl_output* output = nullptr;
    Rect at;  // where the output's logical picture lies in the picture
};

// Fills `picture` (width x height, 0x00RRGGBB) with the outputs' pictures; false (the parts
// not copied left as they are) when the compositor offers no copy or one failed.
bool capture_outputs(WaylandGlobals& globals, const std::vector<CaptureTarget>& targets, int width, int height,
                     std::vector<std::uint32_t>& picture);

}  // namespace plat
