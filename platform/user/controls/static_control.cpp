// STATIC: labels, icons and frames. It takes no input; a label's mnemonic moves the focus on.
#include "user/controls/control.h"
#include "user/look/painter.h"

namespace plat::controls {

namespace {

// The icon is 0 until STM_SETICON brings one; until then an SS_ICON control paints only the dialog
// face.
struct StaticData : ControlBase {
    HICON icon = 0;
};

void paint(HWND handle, const StaticData& data) {
    const PaintScope scope(handle);
    const look::Canvas* c = scope.canvas();
    const Font* font = font_of(handle);
    const Window* w = find_window(handle);
    if (!c || !w) return;
    const Rect box = client_box(handle);
    const DWORD style = w->style;
    switch (style & SS_TYPEMASK) {
    case SS_ICON:
        look::dialog_face(*c, box);
        if (data.icon) DrawIcon(scope.dc(), 0, 0, data.icon);
        return;
    case SS_BLACKFRAME: look::black_frame(*c, box); return;
    case SS_GRAYFRAME: look::gray_frame(*c, box); return;
    default: break;
    }
    look::dialog_face(*c, box);
    // The face is already painted here, so a control without a font shows an empty background
    // instead of stale pixels.
    if (!font) return;
    const DWORD kind = style & SS_TYPEMASK;
    look::TextStyle text;
    // Kinds other than SS_CENTER and SS_RIGHT are aligned left, and each kind but
    // SS_LEFTNOWORDWRAP wraps.
    text.align = kind == SS_CENTER ? look::Align::Center : kind == SS_RIGHT ? look::Align::Right : look::Align::Left;
    text.wrap = kind != SS_LEFTNOWORDWRAP;
    text.mnemonic = (style & SS_NOPREFIX) == 0;
    text.disabled = !w->enabled();
    look::label(*c, box, w->text, *font, text);
}

}  // namespace

LRESULT static_proc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    StaticData* data = ensure_data<StaticData>(handle);
    if (!data) return 0;
    LRESULT result = 0;
    if (common_message(handle, message, wParam, lParam, result)) return result;
    switch (message) {
    case WM_PAINT:
        paint(handle, *data);
        return 0;
    case WM_GETDLGCODE:
        // This code is what makes control_facts look for a mnemonic in a label's text.
        return DLGC_STATIC;
    case WM_SETTEXT:
        // DefWindowProc stores the new text but leaves the client area alone, so the repaint has
        // to be asked for here.
        repaint(handle);
        return DefWindowProc(handle, message, wParam, lParam);
    case WM_ENABLE:
        repaint(handle);
        return 0;
    case STM_SETICON: {
        // The previous icon is handed back and not destroyed, so what becomes of it is up to the
        // sender.
        const HICON old = data->icon;
        data->icon = static_cast<HICON>(wParam);
        repaint(handle);
        return static_cast<LRESULT>(old);
    }
    default:
        return DefWindowProc(handle, message, wParam, lParam);
    }
}

}  // namespace plat::controls
