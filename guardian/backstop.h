// A black window of the root's, over all its other windows, behind the Composite Overlay
// Window that holds the cover: what shows in the moment after another client destroyed
// the overlay, before the cover is up in the server's new one. Put back like the cover.
#pragma once

#include <X11/Xlib.h>

namespace guardian {

class Backstop {
public:
    Backstop(Display* display, Window root, int width, int height);
    Backstop(Backstop&& other) noexcept;
    Backstop& operator=(Backstop&&) = delete;
    Backstop(const Backstop&) = delete;
    ~Backstop();

    // Answers what another client did to it; true when the event was about it.
    bool handle(const XEvent& event);
    Window window() const { return window_; }
    void raise();
    void resize(int width, int height);

private:
    void make();

    Display* display_ = nullptr;
    Window root_ = 0;
    Window window_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace guardian
