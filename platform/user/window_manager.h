// The window manager's inner calls, shared by the user library's files.
#pragma once

#include "gdi/geometry.h"
#include "state.h"

namespace plat {

Window* find_window(HWND handle);
// The part of a window's client area that shows on the screen: inside its ancestors, less
// the windows above it.
Region visible_client_region(HWND handle);
// The top-level window that the pointer is over, or the deepest visible child there.
HWND window_at(int x, int y);
HWND top_level_of(HWND handle);

// Marks part of a window (screen pixels) and of its children for repainting.
void invalidate(HWND handle, const Rect& area, bool erase);
// Repaints what a window no longer covers: the windows below it and the desktop.
void expose(const Rect& area);

void activate(HWND handle);
void set_app_active(bool active);
// Makes a DC for the window's client area, clipped to its visible part and to limit.
HDC make_dc(HWND handle, const Region* limit);
void free_dc(HDC dc);
// Runs a window's pending paint: the background erase, then validation.
HDC begin_paint(HWND handle);
void end_paint(HWND handle, HDC dc);

// The client area for a window of this style and place.
Rect client_rect_for(DWORD style, const Rect& window);

}  // namespace plat
