// What X11 errors do to the program: a lost connection to the server ends it with one line
// and a failure code (Xlib cannot go on, and the windows went with the server); a wakeup
// message that reached its window only after the window was gone is no error.
#pragma once

namespace plat {

constexpr int kDisplayErrorExitCode = 1;

// Installs the handling while it lives, and puts back what was there before. Made before
// SDL opens its connections, so that SDL's own handlers fall back to it and keep it until
// the last connection is closed.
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
