// EDIT, single line: its text model on screen, with a blinking caret, the selection in the
// highlight colour, and a notification to the parent for every change.
#include "user/controls/control.h"
#include "user/controls/edit_model.h"
#include "user/look/metrics.h"
#include "user/look/painter.h"
#include "user/look/palette.h"

namespace plat::controls {

namespace {

// The caret's timer belongs to the edit itself, not to the program, and blinks at the
// desktop's rate.
constexpr UINT kCaretTimer = 0xCA7E;
constexpr UINT kCaretBlinkMs = 530;

struct EditData : ControlBase {
    EditModel model;
    bool caret_on = false;
    bool dragging = false;
    int scroll = 0;  // pixels of the text scrolled out at the left (ES_AUTOHSCROLL)
};

int text_width(const Font* font, std::string_view text) { return font ? font->text_width(text) : 0; }

int field_width(HWND handle) { return client_box(handle).width() - 2 * look::metrics::kEditMargin; }

// Where the text starts, in client coordinates.
int text_left(const EditData& data) { return look::metrics::kEditMargin - data.scroll; }

// Keeps the caret inside the box when the text may scroll.
void follow_caret(HWND handle, EditData& data) {
    if (!(style_of(handle) & ES_AUTOHSCROLL)) {
        data.scroll = 0;
        return;
    }
    const int caret = text_width(font_of(handle), std::string_view(data.model.shown()).substr(0, data.model.caret()));
    const int width = std::max(field_width(handle), 1);
    if (caret < data.scroll) data.scroll = caret;
    else if (caret > data.scroll + width) data.scroll = caret - width;
}

void paint(HWND handle, const EditData& data) {
    const PaintScope scope(handle);
    const look::Canvas* c = scope.canvas();
    const Window* w = find_window(handle);
    const Font* font = font_of(handle);
    if (!c || !w || !font) return;
    const Rect box = client_box(handle);
    c->fill(box, look::palette::kWhite);
    const look::Canvas field = c->inside(box);
    const std::string shown = data.model.shown();
    const int y = (box.height() - font->height()) / 2;
    const int x = text_left(data);
    const bool focused = has_focus(handle);
    field.text(*font, x, y, shown, w->enabled() ? look::palette::kWindowText : look::palette::kGrayText);
    const std::size_t begin = data.model.selection_begin();
    const std::size_t end = data.model.selection_end();
    const std::string_view view(shown);
    if (focused && begin < end) {
        const int sx = x + font->text_width(view.substr(0, begin));
        const int sw = font->text_width(view.substr(begin, end - begin));
        field.fill({sx, y, sx + sw, y + font->height()}, look::palette::kHighlight);
        field.text(*font, sx, y, view.substr(begin, end - begin), look::palette::kHighlightText);
    }
    if (focused && data.caret_on) {
        const int cx = x + font->text_width(view.substr(0, data.model.caret()));
        field.fill({cx, y, cx + look::metrics::kCaretWidth, y + font->height()}, look::palette::kWindowText);
    }
}

void restart_caret(HWND handle, EditData& data) {
    data.caret_on = true;
    if (has_focus(handle)) SetTimer(handle, kCaretTimer, kCaretBlinkMs, nullptr);
}

// After the text changed: shown again, and the parent told, which may end the dialog.
void changed(HWND handle) {
    if (EditData* data = data_of<EditData>(handle)) {
        follow_caret(handle, *data);
        restart_caret(handle, *data);
    }
    repaint(handle);
    notify(handle, EN_UPDATE);
    if (data_of<EditData>(handle)) notify(handle, EN_CHANGE);
}

void moved(HWND handle, EditData& data) {
    follow_caret(handle, data);
    restart_caret(handle, data);
    repaint(handle);
}

void set_up(HWND handle, EditData& data) {
    Window* w = find_window(handle);
    if (!w) return;
    data.model.set_password((w->style & ES_PASSWORD) != 0);
    data.model.set_text(w->text);
    w->text.clear();  // the model holds the text from now on
    if (!(w->style & ES_AUTOHSCROLL))
        data.model.set_fits([handle](std::string_view shown) { return text_width(font_of(handle), shown) <= field_width(handle); });
}

void type(HWND handle, EditData& data, char ch) {
    if (static_cast<unsigned char>(ch) == VK_BACK) {
        if (data.model.erase_back()) changed(handle);
        return;
    }
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) return;
    const bool at_limit = data.model.text().size() - (data.model.selection_end() - data.model.selection_begin()) >=
                          data.model.limit();
    if (data.model.insert(std::string_view(&ch, 1))) changed(handle);
    else if (at_limit) notify(handle, EN_MAXTEXT);
}

void key(HWND handle, EditData& data, WPARAM vk) {
    using Move = EditModel::Move;
    switch (vk) {
    case VK_LEFT: data.model.move(Move::Left, shift_down()); break;
    case VK_RIGHT: data.model.move(Move::Right, shift_down()); break;
    case VK_HOME: data.model.move(Move::Home, shift_down()); break;
    case VK_END: data.model.move(Move::End, shift_down()); break;
    case VK_DELETE:
        if (data.model.erase_forward()) changed(handle);
        return;
    default: return;
    }
    moved(handle, data);
}

std::size_t position_of(HWND handle, const EditData& data, LPARAM lParam) {
    const Font* font = font_of(handle);
    const int x = static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(lParam))) - text_left(data);
    return position_at(data.model.shown(), x, [font](std::string_view s) { return text_width(font, s); });
}

}  // namespace

LRESULT edit_proc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    EditData* data = ensure_data<EditData>(handle);
    if (!data) return 0;
    LRESULT result = 0;
    if (common_message(handle, message, wParam, lParam, result)) return result;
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
        type(handle, *data, static_cast<char>(wParam));
        return 0;
    case WM_KEYDOWN:
        key(handle, *data, wParam);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(handle);
        if (!(data = data_of<EditData>(handle))) return 0;
        data->model.place(position_of(handle, *data, lParam), shift_down());
        data->dragging = true;
        SetCapture(handle);
        moved(handle, *data);
        return 0;
    case WM_MOUSEMOVE:
        if (!data->dragging) return 0;
        data->model.place(position_of(handle, *data, lParam), true);
        moved(handle, *data);
        return 0;
    case WM_LBUTTONUP:
        if (data->dragging) ReleaseCapture();
        data->dragging = false;
        return 0;
    case WM_TIMER:
        if (wParam != kCaretTimer) return 0;
        data->caret_on = !data->caret_on;
        repaint(handle);
        return 0;
    case WM_SETFOCUS:
        restart_caret(handle, *data);
        repaint(handle);
        notify(handle, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        KillTimer(handle, kCaretTimer);
        data->caret_on = false;
        data->dragging = false;
        repaint(handle);
        notify(handle, EN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        repaint(handle);
        return 0;
    case WM_SETTEXT:
        data->model.set_text(lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
        data->scroll = 0;
        changed(handle);
        return TRUE;
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(data->model.text().size());
    case WM_GETTEXT: {
        char* out = reinterpret_cast<char*>(lParam);
        if (!out || wParam == 0) return 0;
        const std::string& text = data->model.text();
        const std::size_t n = std::min<std::size_t>(text.size(), wParam - 1);
        std::copy_n(text.data(), n, out);
        out[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case EM_GETSEL:
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(data->model.selection_begin()),
                                             static_cast<WORD>(data->model.selection_end())));
    case EM_SETSEL: {
        // 0xFFFF as the end means the end of the text; as the start, no selection.
        const WORD begin = LOWORD(static_cast<DWORD>(lParam));
        const WORD end = HIWORD(static_cast<DWORD>(lParam));
        data->model.select(begin == 0xFFFF ? static_cast<std::size_t>(-1) : begin,
                           end == 0xFFFF ? std::string::npos : end);
        moved(handle, *data);
        return 0;
    }
    case EM_LIMITTEXT:
        data->model.set_limit(wParam);
        return 0;
    case WM_DESTROY:
        KillTimer(handle, kCaretTimer);
        return 0;
    default:
        return DefWindowProc(handle, message, wParam, lParam);
    }
}

}  // namespace plat::controls
