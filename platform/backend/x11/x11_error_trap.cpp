#include "backend/x11/x11_error_trap.h"

namespace plat {
namespace {

// Xlib calls the handler without a context of ours; one trap is set at a time.
bool trapped = false;

int note_error(Display*, XErrorEvent*) {
    trapped = true;
    return 0;
}

}  // namespace

X11ErrorTrap::X11ErrorTrap() : previous_(XSetErrorHandler(note_error)) { trapped = false; }

X11ErrorTrap::~X11ErrorTrap() { XSetErrorHandler(previous_); }

bool X11ErrorTrap::failed(Display* display) {
    XSync(display, False);
    return trapped;
}

}  // namespace plat
