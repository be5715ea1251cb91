// One window of the program's on the X display, showing one part of the screen surface: the
// saver's over everything, the trial's, or one of the program's top-level windows among the
// desktop's, managed by the window manager.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "backend/x11/x11_saver_hold.h"
#include "backend/x11/x11_shared_screen.h"
#include "geometry/geometry.h"
#include "geometry/surface.h"

namespace plat {

struct WindowIcon {
    int width = 0;
    int height = 0;
    std::span<const std::uint32_t> argb;  // rows top to bottom
};

enum class WindowRole {
    Saver,     // borderless over every monitor, above everything, holding keyboard and pointer
    Trial,     // the whole screen as an ordinary window of the desktop
    TopLevel,  // one of the program's top-level windows among the desktop's
};

struct WindowPlace {
    Rect desktop;  // where it stands on the desktop
    Rect shows;    // the part of the screen surface it shows, of the same size
};

// What the window manager is told before the window is shown.
struct WindowLook {
    std::string title;                // UTF-8
    const WindowIcon* icon = nullptr;
    bool topmost = false;             // kept above other programs' windows
    unsigned long transient_for = 0;  // the X window it belongs to and is kept above; 0: none
    bool modal = false;               // it belongs to one of the program's own windows
    Window group = 0;                 // the program's leader window, which groups its windows
};

class X11TopWindow {
public:
    // Made and shown; none when the server refuses. With a shared screen the window shows the
    // screen's pixels straight from it.
    static std::unique_ptr<X11TopWindow> open(Display* display, WindowRole role, const WindowPlace& place,
                                              const WindowLook& look, SharedScreen* shared, Cursor cursor);
    ~X11TopWindow();
    X11TopWindow(const X11TopWindow&) = delete;
    X11TopWindow& operator=(const X11TopWindow&) = delete;

    Window id() const { return window_; }
    const Rect& shows() const { return place_.shows; }

    void move(const WindowPlace& place);
    // Puts the changed parts of the screen that this window shows on the display; from a
    // shared screen the surface is the shared one, and the caller waits for the server.
    void show(const Surface& screen, std::span<const Rect> changed);
    void set_cursor(Cursor cursor);
    // The saver's window takes the keyboard and the pointer; false when it cannot.
    bool hold_input() { return !hold_ || hold_->grab(); }
    // The saver's window holds on after what the X server reports; false when it cannot.
    bool keep_hold(const XEvent& e) { return !hold_ || hold_->keep(e); }

private:
    X11TopWindow(Display* display, Window window, const WindowPlace& place);

    Display* display_;
    Window window_;
    GC gc_ = nullptr;
    WindowPlace place_;
    std::optional<SaverHold> hold_;
    SharedScreen* shared_ = nullptr;
};

}  // namespace plat
