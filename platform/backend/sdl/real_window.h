// One window on the real display, showing one part of the screen surface.
#pragma once

#include <SDL2/SDL_video.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "backend/sdl/saver_hold.h"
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

class RealWindow {
public:
    // With a shared screen the window shows the screen's pixels straight from it, where it
    // can (of the same depth); otherwise from a copy in a surface of SDL's. transient_for: an X
    // window of another program that this one belongs to, marked so before it is shown.
    static std::unique_ptr<RealWindow> open(WindowRole role, const WindowPlace& place, bool topmost, const WindowIcon& icon,
                                            bool x11, SharedScreen* shared, unsigned long transient_for = 0);
    ~RealWindow();
    RealWindow(const RealWindow&) = delete;
    RealWindow& operator=(const RealWindow&) = delete;

    std::uint32_t id() const { return SDL_GetWindowID(window_); }
    const Rect& shows() const { return place_.shows; }
    SDL_Window* sdl() const { return window_; }

    void move(const WindowPlace& place);
    // Puts the changed parts of the screen that this window shows on the display; from a
    // shared screen the surface is the shared one, and the caller waits for the server.
    void show(const Surface& screen, std::span<const Rect> changed);
    // Puts everything again, when the display lost what the window showed.
    void refresh();
    // The saver's window takes the keyboard and the pointer; false when it cannot.
    bool hold_input() { return !hold_ || hold_->grab(); }
    // The saver's window holds on after what the X server reports; false when it cannot.
    bool keep_hold(const SDL_SysWMmsg& msg) { return !hold_ || hold_->keep(msg); }

private:
    RealWindow(SDL_Window* window, const WindowPlace& place) : window_(window), place_(place) {}

    SDL_Window* window_;
    WindowPlace place_;
    std::optional<SaverHold> hold_;
    SharedScreen* shared_ = nullptr;
    unsigned long xwindow_ = 0;
};

}  // namespace plat
