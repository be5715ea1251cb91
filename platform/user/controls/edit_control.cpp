// EDIT, single line: its text model on screen, with a blinking caret, the selection in the
// highlight colour, and a notification to the parent for every change.
#include <string_view>

#include "kernel/kernel_state.h"
#include "user/controls/control.h"
#include "user/controls/edit_line.h"
#include "user/screen_metrics.h"

namespace plat::controls {

namespace {

struct EditData : ControlBase {
    EditLine line;
};

// The whole client width, margins included; those who need the room for text subtract the margins
// themselves.
int field_width(HWND handle) { return client_box(handle).width(); }

void paint(HWND handle, const EditData& data) {
    const PaintScope scope(handle);
    const look::Canvas* c = scope.canvas();
    const Window* w = find_window(handle);
    const Font* font = font_of(handle);
    if (!c || !w || !font) return;
    paint_edit_line(*c, client_box(handle), *font, data.line, {.focused = has_focus(handle), .enabled = w->enabled()});
}

void shown_again(HWND handle, EditData& data) {
    // Without ES_AUTOHSCROLL the text never scrolls; set_up limits it to what fits instead.
    if (style_of(handle) & ES_AUTOHSCROLL) follow_caret(data.line, font_of(handle), field_width(handle));
    else data.line.scroll = 0;
    restart_caret(handle, data.line.caret_on);
    repaint(handle);
}

// After the text changed: shown again, and the parent told, which may end the dialog.
void changed(HWND handle, EditData& data) {
    shown_again(handle, data);
    notify(handle, EN_UPDATE);
    // The EN_UPDATE handler may have destroyed the control, so EN_CHANGE is sent only if its data
    // is still there. Callers must not touch data after this function.
    if (data_of<EditData>(handle)) notify(handle, EN_CHANGE);
}

void react(HWND handle, EditData& data, EditOutcome outcome) {
    switch (outcome) {
    case EditOutcome::Changed: changed(handle, data); return;
    case EditOutcome::Moved: shown_again(handle, data); return;
    case EditOutcome::Refused: notify(handle, EN_MAXTEXT); return;
    case EditOutcome::None: return;
    }
}

void set_up(HWND handle, EditData& data) {
    const DWORD style = style_of(handle);
    data.line.model.set_password((style & ES_PASSWORD) != 0);
    take_window_text(handle, data.line);
    // A field that does not scroll gets a test on its width: 100 pixels wide with a margin of 3,
    // it has room for 94 pixels of text.
    if (!(style & ES_AUTOHSCROLL))
        data.line.model.set_fits([handle](std::string_view shown) {
            // The font and width are looked up at each test, so a later WM_SETFONT or resize
            // counts. With no font there is nothing to measure and all text passes.
            const Font* font = font_of(handle);
            return !font || font->text_width(shown) <= field_width(handle) - 2 * screen_metrics().edit_margin;
        });
}

}  // namespace

LRESULT edit_proc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    EditData* data = ensure_data<EditData>(handle);
    if (!data) return 0;
    LRESULT result = 0;
    if (common_message(handle, message, wParam, lParam, result)) return result;
    if (edit_line_message(handle, data->line, message, wParam, lParam, result)) {
        // The text as the program got it, cut to its buffer.
        if (message == WM_GETTEXT && lParam && wParam > 0 && (style_of(handle) & ES_PASSWORD))
            running_backend().password_read(std::string_view(reinterpret_cast<LPCSTR>(lParam), static_cast<std::size_t>(result)));
        return result;
    }
    switch (message) {
    case WM_CREATE:
        set_up(handle, *data);
        return 0;
    case WM_PAINT:
        paint(handle, *data);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
    case WM_CHAR:
        react(handle, *data, edit_char(data->line, static_cast<char>(wParam)));
        return 0;
    case WM_KEYDOWN:
        react(handle, *data, edit_key(data->line, wParam, shift_down(), ctrl_down()));
        return 0;
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
        react(handle, *data, edit_mouse(data->line, font_of(handle), message, point_x(lParam), shift_down()));
        return 0;
    case WM_LBUTTONDOWN: {
        SetFocus(handle);
        if (!(data = data_of<EditData>(handle))) return 0;
        const EditOutcome outcome = edit_mouse(data->line, font_of(handle), message, point_x(lParam), shift_down());
        SetCapture(handle);
        react(handle, *data, outcome);
        return 0;
    }
    case WM_SETFOCUS:
        notify(handle, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        notify(handle, EN_KILLFOCUS);
        return 0;
    case WM_SETTEXT:
        data->line.model.set_text(lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
        data->line.scroll = 0;
        changed(handle, *data);
        return TRUE;
    case EM_SETSEL:
        select_by_message(data->line, lParam);
        shown_again(handle, *data);
        return 0;
    case EM_LIMITTEXT:
        data->line.model.set_limit(wParam);
        return 0;
    default:
        return DefWindowProc(handle, message, wParam, lParam);
    }
}

}  // namespace plat::controls
