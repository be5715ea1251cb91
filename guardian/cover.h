// The guardian's covering window: over the whole root window, above every other window
// (inside the Composite Overlay Window where the server has one), showing the desktop's
// picture (captured by the server, before the window went up) until the saver has read it,
// black after that wherever nothing is drawn. It holds the keyboard and the pointer on the
// root window, and puts itself back whatever another client does to it.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

#include "backstop.h"
#include "overlay.h"
#include "root_grab.h"

namespace guardian {

// What an event of the X server asks of the guardian.
enum class CoverEvent {
    Nothing,    // handled here, or of no interest
    Input,      // a key, a button or a motion of the user's, to hand on
    Destroyed,  // another client destroyed the window: a new one is up, black
};

class Cover {
public:
    // Captures the screen and maps the window over it; none, with the reason, when the
    // server refuses.
    static std::optional<Cover> open(Display* display, std::string& why);
    Cover(Cover&& other) noexcept;
    Cover& operator=(Cover&&) = delete;
    Cover(const Cover&) = delete;
    ~Cover();

    Window window() const { return window_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Takes whichever of the keyboard and the pointer it does not hold yet; true when it
    // holds both. The reason for the one it could not take in why.
    bool grab(std::string& why) { return grab_.take(why); }
    bool holds() const { return grab_.holds(); }
    // The keyboard is another client's: no password can be typed.
    bool keyboard_elsewhere() const { return grab_.keyboard_elsewhere(); }
    // Puts the window back on top and checks the grabs.
    void raise();
    // Answers an event; what remains for the guardian to do is returned.
    CoverEvent handle(const XEvent& event);
    // The desktop's picture is no longer needed: black behind whatever is drawn.
    void let_picture_go();
    // After a fault: all black, the pointer hidden.
    void blacken();
    // Lets the input go and takes the window away.
    void close();

private:
    Cover(Display* display, Window window, int width, int height);
    void make_window(Pixmap background);
    void cover_root();
    void lost_hold();
    // Another of the root's windows was mapped or restacked: what is the root's topmost goes
    // over it again. True for every event the root gets of its windows.
    bool root_window_changed(const XEvent& event);
    // A compositing manager that draws on the root window came up: the cover becomes one of
    // the root's windows, which it composites.
    void leave_overlay();
    // Another client set a property on the window: it goes unless it is one of the window's own.
    void drop_property(Atom property);
    Window parent() const { return overlay_ ? overlay_->window() : root_; }

    Display* display_ = nullptr;
    Window root_ = 0;
    Window window_ = 0;
    Cursor hidden_ = 0;
    int width_ = 0;
    int height_ = 0;
    RootGrab grab_;
    std::optional<Overlay> overlay_;
    std::optional<Backstop> backstop_;  // behind the overlay, while the cover is in it
    int shape_base_ = -1;  // the shape extension's first event, when the server has it
};

}  // namespace guardian
