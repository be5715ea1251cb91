// The window manager's part of the platform state: classes, windows, activation and focus.
#pragma once

#include <vector>

#include "kernel/handle_table.h"
#include "kernel/state_part.h"
#include "user/menu_types.h"
#include "user/window_types.h"

namespace plat {

struct WindowManagerState {
    HandleTable<Window> windows{HandleKind::Window};
    std::vector<WindowClass> classes;
    std::vector<HWND> top_level;  // front to back, topmost ones first
    HWND active = 0;
    HWND focus = 0;
    HWND capture = 0;
    bool app_active = true;
    // The desktop's active window of another program at start-up, asked for once.
    bool desktop_asked = false;
    HWND desktop_active = 0;
    HandleTable<Menu> menus{HandleKind::Menu};
    MenuTracking menu_tracking;
};

// The running platform's window manager part.
inline WindowManagerState& wm_state() { return current_part<WindowManagerState>("window manager"); }

}  // namespace plat
