/*
 * Gives the built-in controls their common ground: window queries, notifications, the font
 * messages, the auto-repeat timer and the paint cycle. Each helper starts from the window handle
 * and looks the window or its ControlBase up anew, so nothing here holds on to a control between
 * calls. A control's procedure offers its messages to common_message first and handles the rest
 * itself.
 */
#include "user/controls/control.h"

#include "gdi/selected_font.h"
#include "user/dc_canvas.h"

namespace plat::controls {

const Font* font_of(HWND handle) {
    const ControlBase* c = data_of<ControlBase>(handle);
    return font_of_object(c ? c->font : 0);
}

DWORD style_of(HWND handle) { return static_cast<DWORD>(GetWindowLong(handle, GWL_STYLE)); }

Rect client_box(HWND handle) {
    RECT r{};
    GetClientRect(handle, &r);
    return {r.left, r.top, r.right, r.bottom};
}

bool has_focus(HWND handle) { return handle && GetFocus() == handle; }

bool shift_down() { return GetKeyState(VK_SHIFT) < 0; }

bool ctrl_down() { return GetKeyState(VK_CONTROL) < 0; }

void notify(HWND handle, WORD code) {
    const Window* w = find_window(handle);
    if (!w || !w->parent) return;
    SendMessage(w->parent, WM_COMMAND, static_cast<WPARAM>(w->id), MAKE_WM_COMMAND_LPARAM(handle, code));
}

void repaint(HWND handle) { InvalidateRect(handle, nullptr, FALSE); }

namespace {

constexpr UINT kRepeatTimer = 0x5C01;
constexpr UINT kRepeatDelayMs = 400;
constexpr UINT kRepeatRateMs = 50;

}  // namespace

void start_repeat(HWND handle) { SetTimer(handle, kRepeatTimer, kRepeatDelayMs, nullptr); }

bool repeat_due(HWND handle, WPARAM timer) {
    if (timer != kRepeatTimer) return false;
    // Setting the same timer id replaces its interval, so the first tick comes after 400 ms and
    // the following ones about 50 ms apart.
    SetTimer(handle, kRepeatTimer, kRepeatRateMs, nullptr);
    return true;
}

void stop_repeat(HWND handle) { KillTimer(handle, kRepeatTimer); }

bool common_message(HWND handle, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_SETFONT:
        if (ControlBase* c = data_of<ControlBase>(handle)) c->font = static_cast<HFONT>(wParam);
        if (LOWORD(static_cast<DWORD>(lParam))) repaint(handle);
        result = 0;
        return true;
    case WM_GETFONT: {
        const ControlBase* c = data_of<ControlBase>(handle);
        result = c ? static_cast<LRESULT>(c->font) : 0;
        return true;
    }
    default:
        return false;
    }
}

PaintScope::PaintScope(HWND handle) : handle_(handle) {
    if (!BeginPaint(handle, &paint_)) return;
    if (auto c = canvas_of(paint_.hdc)) canvas_.emplace(std::move(*c));
}

PaintScope::~PaintScope() {
    // Depends on the device context and not on the canvas, so a BeginPaint that succeeded is
    // matched even when no canvas could be made.
    if (paint_.hdc) EndPaint(handle_, &paint_);
}

}  // namespace plat::controls
