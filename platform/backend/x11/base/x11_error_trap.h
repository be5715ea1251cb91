// A request that may fail for reasons outside the program (a window gone, not viewable):
// while a trap lives, X protocol errors are noted instead of ending the program, and the
// handler that was there before comes back after it.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

namespace plat {

class X11ErrorTrap {
public:
    X11ErrorTrap();
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits for the server's answers to everything sent so far; true when any was an error.
    bool failed(Display* display);
    // The same, with the first error in words (its name and the request it answered).
    std::optional<std::string> first_error(Display* display);

private:
    XErrorHandler previous_;
};

}  // namespace plat
