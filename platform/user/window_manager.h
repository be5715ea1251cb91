// The window manager's inner calls, shared by the user library's files.
#pragma once

#include "gdi/gdi_state.h"
#include "geometry/geometry.h"
#include "kernel/kernel_state.h"
#include "user/look/frame.h"
#include "user/queue_state.h"
#include "user/wm_state.h"

namespace plat {

Window* find_window(HWND handle);
// The part of a window's client area that shows on the screen: inside its ancestors, less
// the windows above it.
Region visible_client_region(HWND handle);
// The top-level window that the pointer is over, or the deepest visible child there.
HWND window_at(int x, int y);
HWND top_level_of(HWND handle);

// What of part of a window (screen pixels) shows: inside its ancestors, less the windows above.
Region visible_region(HWND handle, const Rect& part);
// Paints a window's frame, caption and system-menu box; where a screen point is on a window.
void paint_frame_of(HWND handle);
int hit_test(HWND handle, int x, int y);
// Opens a window's system menu under its box and runs it until an entry is chosen (sent as
// WM_SYSCOMMAND) or it is closed. From the keyboard the first entry is marked at once.
void track_system_menu(HWND handle, bool from_keyboard);
// Moves a window's top-level window with the pointer, from a press on its caption, or with
// the arrow keys; returns when the move ends.
void track_move(HWND handle, bool by_pointer);

// Marks part of a window (screen pixels) and of its children for repainting.
void invalidate(HWND handle, const Rect& area, bool erase);
// Repaints what a window no longer covers: the windows below it and the desktop.
void expose(const Rect& area);

// Asked: the active window may refuse to let go (a zero answer to WM_NCACTIVATE FALSE).
// Forced: it is told, not asked, as when it goes away.
enum class Activation { Asked, Forced };
// Shows a hidden window, making a top-level one active when asked; hides a shown one, the
// activation passing to its owner or the next window and the uncovered part repainted.
void show_window(HWND handle, bool activate_it);
void hide_window(HWND handle);
// Gives activation away from a window that hides or goes, without asking it.
void pass_activation(HWND from);
bool is_descendant(HWND handle, HWND ancestor);
// Whether a window and all its ancestors are visible.
bool shown_on_screen(HWND handle);
// Puts a top-level window in front of the others of its band (topmost or not).
void bring_to_front(HWND handle);
void activate(HWND handle, Activation how = Activation::Asked);
// The enabled window that a click on a disabled top-level window brings forward: the
// window it owns that is shown and enabled, the most recently made first; 0 for none.
HWND enabled_popup_of(HWND top);
void set_app_active(bool active);
// Makes a DC for the window's client area, clipped to its visible part and to limit.
HDC make_dc(HWND handle, const Region* limit);
// Starts a window's pending paint: validation, then the background erase; erase_left tells
// whether the erase was left undone.
HDC begin_paint(HWND handle, bool* erase_left = nullptr);
void end_paint(HWND handle, HDC dc);
// Sends WM_PAINT for what a window waits to have painted, and validates it afterwards.
void send_paint(HWND handle);

// The frame a window's style asks for; whether it has one at all.
look::FrameStyle frame_style_of(DWORD style);
bool has_frame(DWORD style);
// The client area for a window of this style and place, and the other way round.
Rect client_rect_for(DWORD style, const Rect& window);
Rect window_for_client_area(DWORD style, const Rect& client);
// Gives the filters a message of a modal loop; nonzero when one of them took it.
LRESULT call_msg_filter(MSG* msg, int code);

}  // namespace plat
