#include "backend/x11/x11_connection.h"

#include <cstdlib>
#include <string>

namespace plat {

Result<std::unique_ptr<X11Connection>> X11Connection::open() {
    const char* name = std::getenv("DISPLAY");
    // Unset, Xlib would try a default display of its own.
    if (!name || !*name) return Error{"DISPLAY is not set"};
    Display* display = XOpenDisplay(name);
    if (!display) return Error{std::string("DISPLAY=") + name + ": cannot open the X display"};
    return std::unique_ptr<X11Connection>(new X11Connection(display));
}

X11Connection::~X11Connection() { XCloseDisplay(display_); }

}  // namespace plat
