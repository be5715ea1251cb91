#include "backend/sdl/saver_hold.h"

#include "backend/x11/base/x11_hold.h"
#include "kernel/product.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace plat {
namespace {

// Another program's grab (a menu held open, a key combination in progress) ends soon.
constexpr int kAttempts = 20;
constexpr auto kPause = std::chrono::milliseconds(50);

}  // namespace

SaverHold::SaverHold(SDL_Window* window) : window_(window) {
    // SDL drops grabs it was not asked for each time the focus changes; asked, it takes them
    // again whenever the window has the focus (on Wayland it asks the compositor to keep its
    // shortcuts and to confine the pointer). Its grab calls report no failure, so on X11 the
    // grabs are also taken here, where failure shows.
    SDL_SetWindowKeyboardGrab(window, SDL_TRUE);
    SDL_SetWindowMouseGrab(window, SDL_TRUE);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    display_ = info.info.x11.display;
    xwindow_ = info.info.x11.window;
    // Being covered is reported only to those who ask.
    auto* display = static_cast<Display*>(display_);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, xwindow_, &attributes))
        XSelectInput(display, xwindow_, attributes.your_event_mask | VisibilityChangeMask);
}

SaverHold::~SaverHold() {
    SDL_SetWindowKeyboardGrab(window_, SDL_FALSE);
    SDL_SetWindowMouseGrab(window_, SDL_FALSE);
    if (!display_) return;
    auto* display = static_cast<Display*>(display_);
    XUngrabKeyboard(display, CurrentTime);
    XUngrabPointer(display, CurrentTime);
    XFlush(display);
}

bool SaverHold::grab() {
    auto* display = static_cast<Display*>(display_);
    if (!display) return true;
    const Window target = xwindow_;
    const char* what = "keyboard";
    int status = GrabSuccess;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Both grabs each time: a window unmapped meanwhile lost the one it had.
        // Events keep going to the window as SDL selected them (owner_events).
        what = "keyboard";
        status = XGrabKeyboard(display, target, True, GrabModeAsync, GrabModeAsync, CurrentTime);
        if (status == GrabSuccess) {
            what = "pointer";
            status = XGrabPointer(display, target, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                  GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
            if (status == GrabSuccess) return true;
        }
        // Another program unmapped the window between the grabs: it goes back on the screen.
        if (status == GrabNotViewable) XMapRaised(display, target);
        std::this_thread::sleep_for(kPause);
    }
    plat::tell("could not hold the %s (%s); the saver ends", what, x11_grab_failure(status));
    return false;
}

bool SaverHold::take_back() {
    auto* display = static_cast<Display*>(display_);
    // The map of a window past the window manager is done before the requests that follow
    // it, which need the window on the screen; on a mapped window it only raises it.
    XMapRaised(display, xwindow_);
    XSetInputFocus(display, xwindow_, RevertToParent, CurrentTime);
    return grab();
}

bool SaverHold::keep(const SDL_SysWMmsg& msg) {
    auto* display = static_cast<Display*>(display_);
    if (!display || msg.subsystem != SDL_SYSWM_X11) return true;
    const XEvent& e = msg.msg.x11.event;
    switch (e.type) {
    case UnmapNotify:
        // Unmapped, the window lost the grabs with it.
        if (e.xunmap.window != xwindow_) return true;
        return take_back();
    case VisibilityNotify:
        if (e.xvisibility.window != xwindow_ || e.xvisibility.state == VisibilityUnobscured) return true;
        XRaiseWindow(display, xwindow_);
        XFlush(display);
        return true;
    case FocusOut:
        // The focus moving because of a grab, or inside the window, takes nothing away.
        if (e.xfocus.window != xwindow_ || e.xfocus.mode == NotifyGrab || e.xfocus.mode == NotifyUngrab ||
            e.xfocus.detail == NotifyInferior)
            return true;
        return take_back();
    default:
        return true;
    }
}

}  // namespace plat
