// A window that the program draws into: its pictures put over the connection (the program's
// own windows where the server shares no memory), and what the server reports of a window
// another program owns (the framework's in hack mode, the guardian's under the guardian).
#pragma once

#include <X11/Xlib.h>

#include <span>

#include "geometry/geometry.h"
#include "geometry/surface.h"

namespace plat {

// Whether a window of that visual and depth takes the surface's pixels as they are:
// 0x00RRGGBB in 32 bits.
bool x11_takes_xrgb(const Visual& visual, int depth);

// Puts the changed parts of the surface on the window through the connection (no shared
// memory), the surface's point (left, top) at the window's origin; the caller flushes.
void put_surface(Display* display, Window window, GC gc, Visual* visual, int depth, const Surface& screen,
                 std::span<const Rect> changed, int left = 0, int top = 0);

enum class DrawnWindowEvent {
    Nothing,    // of another window, or of no interest
    Resized,    // width and height hold the new size
    Exposed,    // the last of a run of exposures: the window wants its picture again
    Destroyed,  // its owner took it away
};

DrawnWindowEvent drawn_window_event(const XEvent& e, Window window, int& width, int& height);

}  // namespace plat
