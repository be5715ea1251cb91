// The desktop's active window, as the window manager names it (_NET_ACTIVE_WINDOW), when it
// is another program's: the window that started this one, which it may belong to.
#pragma once

#include <optional>

#include "backend/backend.h"

namespace plat {

// Its client area relative to area (the screen's place on the desktop); none when there is
// no window manager, no active window, or the active window is one of this process's.
std::optional<DesktopWindow> x11_active_window(void* display, const Rect& area);

// Marks window as belonging to owner (WM_TRANSIENT_FOR), so that the window manager keeps
// it above that one.
void x11_set_transient_for(void* display, unsigned long window, unsigned long owner);

}  // namespace plat
