// Window classes and windows as the window manager keeps them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "win.h"

namespace plat {

struct WindowClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HINSTANCE instance = 0;
    HICON icon = 0;
    HCURSOR cursor = 0;
    HBRUSH background = 0;
};

// What a built-in control keeps beside its window, as its class's extra bytes would hold it.
struct ControlData {
    virtual ~ControlData() = default;
};

struct Window {
    std::string class_name;
    UINT class_style = 0;
    HBRUSH background = 0;
    HCURSOR cursor = 0;
    HICON icon = 0;
    WNDPROC proc = nullptr;
    HINSTANCE instance = 0;  // the module that made the window
    DWORD style = 0;
    DWORD ex_style = 0;
    Rect rect;    // the whole window, screen pixels
    Rect client;  // the client area, screen pixels
    HWND parent = 0;
    HWND owner = 0;
    int id = 0;
    std::string text;
    std::vector<HWND> children;  // front to back
    Region update;               // what waits for WM_PAINT, screen pixels
    bool erase_pending = false;
    bool frame_pending = false;  // the non-client area waits for WM_NCPAINT
    bool frame_active = false;   // the caption is drawn as the active window's
    bool system_menu_open = false;
    HMENU system_menu = 0;       // the window's own copy, once GetSystemMenu has made one
    bool destroying = false;
    LONG user_data = 0;
    // Nonzero: the window stands for this window of another program on the desktop, as an
    // owner the program was given; it is never shown or drawn here.
    std::uint64_t desktop_window = 0;
    std::unique_ptr<ControlData> control;  // a built-in control's own state

    bool visible() const { return (style & WS_VISIBLE) != 0; }
    bool enabled() const { return (style & WS_DISABLED) == 0; }
    bool child() const { return (style & WS_CHILD) != 0; }
};

}  // namespace plat
