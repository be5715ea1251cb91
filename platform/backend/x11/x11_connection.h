// The desktop backend's own connection to the X server, opened with it and closed after its
// windows are gone.
#pragma once

#include <X11/Xlib.h>

#include <memory>

#include "base/result.h"

namespace plat {

class X11Connection {
public:
    // The display that DISPLAY names; the error says which one and why when there is none
    // (unset, unreachable).
    static Result<std::unique_ptr<X11Connection>> open();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    Display* display() const { return display_; }
    int fd() const { return ConnectionNumber(display_); }

private:
    explicit X11Connection(Display* display) : display_(display) {}

    Display* display_;
};

}  // namespace plat
