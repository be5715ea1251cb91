#include "backend/x11/base/x11_error_trap.h"

namespace plat {
namespace {

// Xlib calls the handler without a context of ours; one trap is set at a time.
bool trapped = false;
XErrorEvent first{};

int note_error(Display*, XErrorEvent* e) {
    if (!trapped) first = *e;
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

std::optional<std::string> X11ErrorTrap::first_error(Display* display) {
    if (!failed(display)) return std::nullopt;
    char text[128] = {};
    XGetErrorText(display, first.error_code, text, sizeof text);
    return std::string(text) + " (request " + std::to_string(first.request_code) + "." + std::to_string(first.minor_code) + ")";
}

}  // namespace plat
