#include "backend/x11/x11_connection.h"

#include <cstdlib>

#include "backend/x11/base/x11_display_open.h"

namespace plat {

Result<std::unique_ptr<X11Connection>> X11Connection::open() {
    auto opened = open_x11_display(std::getenv("DISPLAY"));
    if (!opened) return opened.pass();
    return std::unique_ptr<X11Connection>(new X11Connection(*opened));
}

X11Connection::~X11Connection() { XCloseDisplay(display_); }

}  // namespace plat
