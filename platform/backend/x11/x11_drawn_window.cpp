#include "backend/x11/x11_drawn_window.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>

namespace plat {

bool x11_takes_xrgb(const Visual& visual, int depth) {
    return (depth == 24 || depth == 32) && visual.red_mask == 0xFF0000 && visual.green_mask == 0xFF00 &&
           visual.blue_mask == 0xFF;
}

void put_surface(Display* display, Window window, GC gc, Visual* visual, int depth, const Surface& screen,
                 std::span<const Rect> changed, int left, int top) {
    // An image over the surface's own pixels, given back before Xlib could free them.
    XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                                 reinterpret_cast<char*>(const_cast<std::uint32_t*>(screen.pixels().data())),
                                 static_cast<unsigned>(screen.width()), static_cast<unsigned>(screen.height()), 32,
                                 screen.width() * 4);
    if (!image) return;
    for (const Rect& r : changed) {
        const Rect part = intersect(r, screen.bounds());
        if (part.empty()) continue;
        XPutImage(display, window, gc, image, part.left, part.top, part.left - left, part.top - top,
                  static_cast<unsigned>(part.width()), static_cast<unsigned>(part.height()));
    }
    image->data = nullptr;
    XDestroyImage(image);
}

DrawnWindowEvent drawn_window_event(const XEvent& e, Window window, int& width, int& height) {
    if (e.xany.window != window) return DrawnWindowEvent::Nothing;
    switch (e.type) {
    case ConfigureNotify:
        if (e.xconfigure.width == width && e.xconfigure.height == height) return DrawnWindowEvent::Nothing;
        width = std::max(1, e.xconfigure.width);
        height = std::max(1, e.xconfigure.height);
        return DrawnWindowEvent::Resized;
    case Expose:
        return e.xexpose.count == 0 ? DrawnWindowEvent::Exposed : DrawnWindowEvent::Nothing;
    case DestroyNotify:
        return DrawnWindowEvent::Destroyed;
    default:
        return DrawnWindowEvent::Nothing;
    }
}

}  // namespace plat
