// The X server's errors for the guardian's requests. While the cover is made, an error fails
// the start: a screen not covered must not be reported as covered. After that, another
// client's requests on the cover (destroying it, reparenting it) make errors that the
// guardian answers through the events; they are counted and told at a bounded rate.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

namespace guardian {

// Counts the errors that come outside a trap, and tells the first and then at most one line
// every few seconds on standard error.
void count_x_errors();

// Collects the errors of the requests made while it lives.
class XErrorTrap {
public:
    explicit XErrorTrap(Display* display);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Waits for the server to have answered every request so far; the first error, in words.
    std::optional<std::string> first_error();

private:
    Display* display_;
};

}  // namespace guardian
