/*
 * Builds an invisible pointer shape and turns the status of a failed grab into words.
 */
#include "backend/x11/base/x11_hold.h"

namespace plat {

Cursor x11_blank_cursor(Display* display, Window window) {
    static const char bits[1] = {0};
    // The same zero bitmap serves as shape and mask; a zero mask bit leaves its pixel undrawn, so
    // the colour never shows.
    const Pixmap empty = XCreateBitmapFromData(display, window, bits, 1, 1);
    XColor black{};
    const Cursor cursor = XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0);
    XFreePixmap(display, empty);
    return cursor;
}

const char* x11_grab_failure(int status) {
    switch (status) {
    case AlreadyGrabbed: return "another program holds it";
    case GrabNotViewable: return "the window is not on the screen";
    case GrabFrozen: return "another program froze it";
    case GrabInvalidTime: return "the request came too late";
    default: return "the X server refused";
    }
}

}  // namespace plat
