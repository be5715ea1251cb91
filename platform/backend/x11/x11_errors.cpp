/*
 * Turns a lost connection or an untrapped X error into one told line and an immediate exit,
 * through two process-wide Xlib handlers held for an object's lifetime.
 */
#include "backend/x11/x11_errors.h"
#include "kernel/product.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace plat {
namespace {

// Xlib's fatal-error handler must not return; _Exit skips exit handlers that would talk to
// the dead connection.
int end_on_lost_display(Display* display) {
    plat::tell("lost the connection to display %s", DisplayString(display));
    std::_Exit(kDisplayErrorExitCode);
}

// Xlib sends requests without awaiting an answer, so this may run well after the call that caused
// the error.
int on_protocol_error(Display* display, XErrorEvent* error) {
    char text[160];
    XGetErrorText(display, error->error_code, text, sizeof text);
    plat::tell("the X server refused request %d: %s", error->request_code, text);
    std::_Exit(kDisplayErrorExitCode);
}

}  // namespace

X11ErrorHandling::X11ErrorHandling()
    : previous_io_(reinterpret_cast<Handler>(XSetIOErrorHandler(end_on_lost_display))),
      previous_protocol_(reinterpret_cast<Handler>(XSetErrorHandler(on_protocol_error))) {}

X11ErrorHandling::~X11ErrorHandling() {
    // Cast back to its real type first; only then may Xlib call the pointer.
    XSetErrorHandler(reinterpret_cast<XErrorHandler>(previous_protocol_));
    XSetIOErrorHandler(reinterpret_cast<XIOErrorHandler>(previous_io_));
}

}  // namespace plat
