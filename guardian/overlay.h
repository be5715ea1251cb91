// The Composite Overlay Window: where the server has the Composite extension, a window
// above every other, override-redirect ones included, and above the output of a compositing
// manager that draws into it. The cover is made inside it. A compositing manager that
// draws on the root window instead (xcompmgr) draws over the overlay and all in it: with
// one of those the cover stays a window of the root's, composited like any other. While the guardian holds it, it takes pointer input over the
// whole screen, so that the pointer is over the cover and shows the cover's cursor; a
// compositing manager that shares it gets its own input shape back at the end.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <optional>

namespace guardian {

class Overlay {
public:
    // None when the server has no Composite extension (or one too old for the overlay).
    static std::optional<Overlay> take(Display* display, Window root);
    Overlay(Overlay&& other) noexcept;
    Overlay& operator=(Overlay&&) = delete;
    Overlay(const Overlay&) = delete;
    ~Overlay();

    Window window() const { return window_; }
    // A compositing manager had made it its own (it lets input through) before it was taken.
    bool drawn_by_compositor() const { return drawn_by_compositor_; }
    // Whether a compositing manager runs on the display's screen.
    static bool compositing_manager_runs(Display* display);
    // Another client unmapped it: mapped again. Destroyed: the server's new one is taken.
    // True when the event was about it.
    bool handle(const XEvent& event);
    // Asks the server for its overlay again: a new one when another client destroyed it.
    void refresh();

private:
    Overlay(Display* display, Window root) : display_(display), root_(root) {}
    void prepare();

    Display* display_ = nullptr;
    Window root_ = 0;
    Window window_ = 0;
    int references_ = 0;  // each request for it counts, and is given back at the end
    Region input_ = nullptr;  // its input shape as it was before the guardian took it
    int shape_base_ = -1;     // the shape extension's first event
    bool drawn_by_compositor_ = false;
};

}  // namespace guardian
