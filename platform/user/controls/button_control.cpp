// BUTTON: push buttons (the default one with its heavy frame), check boxes, radio buttons
// and group boxes. A click is a press and a release over the button, by mouse or Space.
#include <algorithm>
#include <vector>

#include "user/controls/control.h"
#include "user/look/painter.h"

namespace plat::controls {

namespace {

constexpr LRESULT kStatePressed = 0x0004;
constexpr LRESULT kStateFocus = 0x0008;

struct ButtonData : ControlBase {
    bool checked = false;
    bool pressed = false;   // drawn pushed in
    bool tracking = false;  // the mouse went down on it and has not come up yet
    bool space_down = false;
};

DWORD kind_of(HWND handle) { return style_of(handle) & BS_TYPEMASK; }

void paint(HWND handle, const ButtonData& data) {
    const PaintScope scope(handle);
    const look::Canvas* c = scope.canvas();
    const Font* font = font_of(handle);
    const Window* w = find_window(handle);
    if (!c || !w || !font) return;
    const Rect box = client_box(handle);
    const DWORD kind = w->style & BS_TYPEMASK;
    const bool focused = has_focus(handle);
    if (kind == BS_GROUPBOX) {
        look::group_box(*c, box, w->text, *font, !w->enabled());
    } else if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX) {
        look::check_box(*c, box, w->text, *font,
                        {.checked = data.checked, .pressed = data.pressed, .focused = focused, .disabled = !w->enabled()});
    } else if (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON) {
        look::radio_button(*c, box, w->text, *font,
                           {.checked = data.checked, .pressed = data.pressed, .focused = focused, .disabled = !w->enabled()});
    } else {
        look::push_button(*c, box, w->text, *font,
                          {.pressed = data.pressed, .is_default = kind == BS_DEFPUSHBUTTON, .focused = focused,
                           .disabled = !w->enabled()});
    }
}

void set_pressed(HWND handle, ButtonData& data, bool pressed) {
    if (data.pressed == pressed) return;
    data.pressed = pressed;
    repaint(handle);
}

void set_checked(HWND handle, bool checked) {
    ButtonData* data = data_of<ButtonData>(handle);
    if (!data || data->checked == checked) return;
    data->checked = checked;
    repaint(handle);
}

// An automatic radio button chosen: the others of its group (from a WS_GROUP control to the
// next, in the order the parent made them) lose their dot.
void choose_radio(HWND handle) {
    const Window* w = find_window(handle);
    const Window* parent = w ? find_window(w->parent) : nullptr;
    if (!parent) return set_checked(handle, true);
    // The parent's children are kept front to back, the first made at the back.
    std::vector<HWND> order(parent->children.rbegin(), parent->children.rend());
    const auto at = std::find(order.begin(), order.end(), handle);
    if (at == order.end()) return set_checked(handle, true);
    auto first = at;
    while (first != order.begin() && !(style_of(*first) & WS_GROUP)) --first;
    auto last = at + 1;
    while (last != order.end() && !(style_of(*last) & WS_GROUP)) ++last;
    for (auto it = first; it != last; ++it)
        if (*it != handle && kind_of(*it) == BS_AUTORADIOBUTTON && find_window(*it)->class_name == "BUTTON")
            set_checked(*it, false);
    set_checked(handle, true);
}

// What a completed click does: an automatic check box turns its mark over, an automatic
// radio button takes the dot of its group; the parent hears.
void click(HWND handle) {
    if (kind_of(handle) == BS_AUTOCHECKBOX)
        if (const ButtonData* data = data_of<ButtonData>(handle)) set_checked(handle, !data->checked);
    if (kind_of(handle) == BS_AUTORADIOBUTTON) choose_radio(handle);
    notify(handle, BN_CLICKED);
}

bool inside(HWND handle, LPARAM lParam) {
    const Rect box = client_box(handle);
    const auto x = static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(lParam)));
    const auto y = static_cast<std::int16_t>(HIWORD(static_cast<DWORD>(lParam)));
    return box.contains(x, y);
}

LRESULT dialog_code(HWND handle) {
    switch (kind_of(handle)) {
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
    }
}

}  // namespace

LRESULT button_proc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    ButtonData* data = ensure_data<ButtonData>(handle);
    if (!data) return 0;
    LRESULT result = 0;
    if (common_message(handle, message, wParam, lParam, result)) return result;
    const bool group = kind_of(handle) == BS_GROUPBOX;
    switch (message) {
    case WM_PAINT:
        paint(handle, *data);
        return 0;
    case WM_GETDLGCODE:
        return dialog_code(handle);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (group) return 0;
        data->tracking = true;
        SetCapture(handle);
        SetFocus(handle);
        if ((data = data_of<ButtonData>(handle))) set_pressed(handle, *data, true);
        return 0;
    case WM_MOUSEMOVE:
        if (data->tracking) set_pressed(handle, *data, inside(handle, lParam));
        return 0;
    case WM_LBUTTONUP: {
        if (!data->tracking) return 0;
        data->tracking = false;
        ReleaseCapture();
        const bool was_pressed = data->pressed;
        set_pressed(handle, *data, false);
        if (was_pressed && inside(handle, lParam)) click(handle);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam != VK_SPACE || group || data->space_down) return 0;
        data->space_down = true;
        set_pressed(handle, *data, true);
        return 0;
    case WM_KEYUP:
        if (wParam != VK_SPACE || !data->space_down) return 0;
        data->space_down = false;
        set_pressed(handle, *data, false);
        click(handle);
        return 0;
    case WM_SETFOCUS:
        repaint(handle);
        return 0;
    case WM_KILLFOCUS:
        // A press the focus leaves behind comes to nothing.
        data->space_down = false;
        if (!data->tracking) set_pressed(handle, *data, false);
        repaint(handle);
        return 0;
    case WM_ENABLE:
        repaint(handle);
        return 0;
    case WM_SETTEXT:
        repaint(handle);
        return DefWindowProc(handle, message, wParam, lParam);
    case BM_CLICK:
        if (!group) click(handle);
        return 0;
    case BM_GETCHECK:
        return data->checked ? 1 : 0;
    case BM_SETCHECK:
        if (data->checked != (wParam != 0)) {
            data->checked = wParam != 0;
            repaint(handle);
        }
        return 0;
    case BM_GETSTATE:
        return (data->checked ? 1 : 0) | (data->pressed ? kStatePressed : 0) | (has_focus(handle) ? kStateFocus : 0);
    case BM_SETSTATE:
        set_pressed(handle, *data, wParam != 0);
        return 0;
    case BM_SETSTYLE:
        // The dialog moves the default frame between push buttons this way.
        if (Window* w = find_window(handle)) w->style = (w->style & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
        if (LOWORD(static_cast<DWORD>(lParam))) repaint(handle);
        return 0;
    default:
        return DefWindowProc(handle, message, wParam, lParam);
    }
}

}  // namespace plat::controls
