#include "backend/x11/x11_saver_hold.h"

#include "backend/x11/base/x11_hold.h"
#include "kernel/product.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace plat {
namespace {

// Another program's grab (a menu held open, a key combination in progress) ends soon.
constexpr int kAttempts = 20;
constexpr auto kPause = std::chrono::milliseconds(50);

}  // namespace

SaverHold::SaverHold(Display* display, Window window) : display_(display), window_(window) {
    // Being covered is reported only to those who ask.
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, window_, &attributes))
        XSelectInput(display_, window_, attributes.your_event_mask | VisibilityChangeMask);
}

SaverHold::~SaverHold() {
    XUngrabKeyboard(display_, CurrentTime);
    XUngrabPointer(display_, CurrentTime);
    XFlush(display_);
}

bool SaverHold::grab() {
    Display* display = display_;
    const Window target = window_;
    const char* what = "keyboard";
    int status = GrabSuccess;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Both grabs each time: a window unmapped meanwhile lost the one it had.
        // Events keep going to the window as it selected them (owner_events).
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
    // The map of a window past the window manager is done before the requests that follow
    // it, which need the window on the screen; on a mapped window it only raises it.
    XMapRaised(display_, window_);
    XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
    return grab();
}

bool SaverHold::keep(const XEvent& e) {
    switch (e.type) {
    case UnmapNotify:
        // Unmapped, the window lost the grabs with it.
        if (e.xunmap.window != window_) return true;
        return take_back();
    case VisibilityNotify:
        if (e.xvisibility.window != window_ || e.xvisibility.state == VisibilityUnobscured) return true;
        XRaiseWindow(display_, window_);
        XFlush(display_);
        return true;
    case FocusOut:
        // The focus moving because of a grab, or inside the window, takes nothing away.
        if (e.xfocus.window != window_ || e.xfocus.mode == NotifyGrab || e.xfocus.mode == NotifyUngrab ||
            e.xfocus.detail == NotifyInferior)
            return true;
        return take_back();
    default:
        return true;
    }
}

}  // namespace plat
