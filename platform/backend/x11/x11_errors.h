// What X11 errors do to the program: a lost connection to the server, or a request the server
// refuses, ends it with one line and a failure code (Xlib cannot go on, and the windows went
// with the server). Requests that may fail on another program's window are made under an
// X11ErrorTrap.
#pragma once

namespace plat {

constexpr int kDisplayErrorExitCode = 1;

// Installs the handling while it lives, and puts back what was there before. Made before the
// connection is opened and ended after it is closed.
class X11ErrorHandling {
public:
    X11ErrorHandling();
    ~X11ErrorHandling();
    X11ErrorHandling(const X11ErrorHandling&) = delete;
    X11ErrorHandling& operator=(const X11ErrorHandling&) = delete;

private:
    using Handler = void (*)();  // Xlib's handler types, kept without Xlib's header
    Handler previous_io_;
    Handler previous_protocol_;
};

}  // namespace plat
