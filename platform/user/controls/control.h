// What every built-in control shares: its state beside the window, its font, painting
// through the look, and telling its parent what happened.
#pragma once

#include <memory>
#include <optional>

#include "gdi/font.h"
#include "user/controls/list_model.h"
#include "geometry/geometry.h"
#include "user/look/canvas.h"
#include "user/window_manager.h"

namespace plat::controls {

// The state every control keeps: the font the dialog gave it.
struct ControlBase : ControlData {
    HFONT font = 0;
};

// The control's state; null for a stale handle or a window of another kind.
template <class T>
T* data_of(HWND handle) {
    Window* w = find_window(handle);
    return w ? dynamic_cast<T*>(w->control.get()) : nullptr;
}

// The same, made the first time a control's procedure sees its window.
template <class T>
T* ensure_data(HWND handle) {
    Window* w = find_window(handle);
    if (!w) return nullptr;
    if (!w->control) w->control = std::make_unique<T>();
    return dynamic_cast<T*>(w->control.get());
}

// The control's font (WM_SETFONT), else the system font; null only without any face.
const Font* font_of(HWND handle);
DWORD style_of(HWND handle);
// The client area in its own coordinates.
Rect client_box(HWND handle);
bool has_focus(HWND handle);
bool shift_down();
bool ctrl_down();

// WM_COMMAND to the parent with the control's id and the notification. The parent may
// destroy the control meanwhile: look the control up again afterwards.
void notify(HWND handle, WORD code);
// The whole control is painted again at the next chance.
void repaint(HWND handle);

// The messages every control answers alike: WM_SETFONT, WM_GETFONT. True when it was one.
bool common_message(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

// One paint cycle: BeginPaint on construction, EndPaint on destruction, and the look's
// canvas on the control's client area between.
class PaintScope {
public:
    explicit PaintScope(HWND handle);
    ~PaintScope();
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    // Null when there is nothing to paint on.
    const look::Canvas* canvas() const { return canvas_ ? &*canvas_ : nullptr; }
    HDC dc() const { return paint_.hdc; }

private:
    HWND handle_;
    PAINTSTRUCT paint_{};
    std::optional<look::Canvas> canvas_;
};

// Holding down a scroll bar's arrow or track repeats it: after a pause, then quickly, on the
// control's own timer. repeat_due answers whether a WM_TIMER is the repeat's, and keeps it going.
void start_repeat(HWND handle);
bool repeat_due(HWND handle, WPARAM timer);
void stop_repeat(HWND handle);

// The built-in classes, registered for every module when the platform starts.
void register_control_classes();

LRESULT static_proc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT button_proc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT edit_proc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT listbox_proc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT combobox_proc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT scrollbar_proc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);

// The LB_ messages on a list's model (the combo box maps its CB_ messages onto them);
// handled tells whether it was one.
LRESULT list_message(ListModel& model, UINT message, WPARAM wParam, LPARAM lParam, bool& handled);

// A mouse message's point, in the control's coordinates.
inline int point_x(LPARAM lParam) { return static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(lParam))); }
inline int point_y(LPARAM lParam) { return static_cast<std::int16_t>(HIWORD(static_cast<DWORD>(lParam))); }

}  // namespace plat::controls
