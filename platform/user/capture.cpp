// Mouse capture: a window that takes every mouse message until it lets go, as a button does
// while it is held down.
#include "user/window_manager.h"

HWND SetCapture(HWND window) {
    const HWND old = plat::find_window(plat::wm_state().capture) ? plat::wm_state().capture : 0;
    if (plat::find_window(window)) plat::wm_state().capture = window;
    return old;
}

void ReleaseCapture() { plat::wm_state().capture = 0; }

HWND GetCapture() {
    return plat::find_window(plat::wm_state().capture) ? plat::wm_state().capture : 0;
}
