/*
 * Keeps a black window at the root's origin and undoes, event by event, what other clients do to
 * it. The constructor creates and maps it; after that each repair answers an event, so the owner
 * has to pass them to handle(). width_ and height_ hold the wanted size, against which the
 * server's reports are measured.
 */
#include "backstop.h"

#include <utility>

namespace guardian {

Backstop::Backstop(Display* display, Window root, int width, int height)
    : display_(display), root_(root), width_(width), height_(height) {
    make();
}

// The source is left with window 0, so only one destructor destroys the window.
Backstop::Backstop(Backstop&& other) noexcept
    : display_(other.display_), root_(other.root_), window_(std::exchange(other.window_, 0)), width_(other.width_),
      height_(other.height_) {}

Backstop::~Backstop() {
    if (window_) XDestroyWindow(display_, window_);
}

void Backstop::make() {
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display_, DefaultScreen(display_));
    // No visibility events: the overlay above obscures it all the time. Another window
    // raised over it is seen by the guardian on the root.
    attributes.event_mask = StructureNotifyMask | PropertyChangeMask;
    window_ = XCreateWindow(display_, root_, 0, 0, static_cast<unsigned>(width_), static_cast<unsigned>(height_), 0,
                            CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask,
                            &attributes);
    XMapRaised(display_, window_);
}

void Backstop::raise() { XRaiseWindow(display_, window_); }

void Backstop::resize(int width, int height) {
    // Stored before the request, so the ConfigureNotify it causes matches and handle() stops
    // there.
    width_ = width;
    height_ = height;
    XMoveResizeWindow(display_, window_, 0, 0, static_cast<unsigned>(width_), static_cast<unsigned>(height_));
}

bool Backstop::handle(const XEvent& e) {
    // The root's own reports about this window carry the root in xany.window, and so stay with the
    // caller.
    if (!window_ || e.xany.window != window_) return false;
    switch (e.type) {
    case UnmapNotify: XMapRaised(display_, window_); break;
    case ReparentNotify:
        if (e.xreparent.parent != root_) XReparentWindow(display_, window_, root_, 0, 0);
        XMapRaised(display_, window_);
        break;
    case ConfigureNotify:
        // Moved to x = 5, it is put back at 0; the report of that matches and ends the exchange.
        if (e.xconfigure.x != 0 || e.xconfigure.y != 0 || e.xconfigure.width != width_ || e.xconfigure.height != height_)
            resize(width_, height_);
        break;
    case DestroyNotify: make(); break;
    // The deletion is reported too, as PropertyDelete, and needs no answer.
    case PropertyNotify:
        // It has none of its own: an opacity hint or the like is another client's.
        if (e.xproperty.state == PropertyNewValue) XDeleteProperty(display_, window_, e.xproperty.atom);
        break;
    default: break;
    }
    return true;
}

}  // namespace guardian
