// Mouse capture: a window that takes every mouse message until it lets go, as a button does
// while it is held down.
#include "user/window_manager.h"

HWND SetCapture(HWND window) {
    plat::Platform& p = plat::state();
    const HWND old = plat::find_window(p.wm.capture) ? p.wm.capture : 0;
    if (plat::find_window(window)) p.wm.capture = window;
    return old;
}

void ReleaseCapture() { plat::state().wm.capture = 0; }

HWND GetCapture() {
    plat::Platform& p = plat::state();
    return plat::find_window(p.wm.capture) ? p.wm.capture : 0;
}
