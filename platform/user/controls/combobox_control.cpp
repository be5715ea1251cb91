// COMBOBOX, the simple kind: an edit field above a list that always shows. Typing selects
// the first item that starts with the typed text; the list's keys and clicks put the chosen
// item into the field. The combo keeps the focus itself and draws both parts.
#include "user/controls/control.h"
#include "user/controls/edit_line.h"
#include "user/controls/list_keys.h"
#include "user/controls/list_pane.h"
#include "user/screen_metrics.h"
#include "user/look/painter.h"

namespace plat::controls {

namespace {

// The combo's two halves: the text line of the field and the list pane. Both are reached through
// data_of, which finds nothing once the window is gone, so code that has just told the parent
// something looks the data up again.
struct ComboData : ControlBase {
    EditLine line;
    ListPane pane;
};

// Worked out afresh by layout_of for each paint, key or mouse message, not stored, so a new size
// or font needs no bookkeeping.
struct ComboLayout {
    Rect field;  // inside its border
    Rect list;   // inside its border
    PaneLayout pane;
};

// Besides measuring, this gives the list model its page size, the number of rows that fit. Without
// a font there is no layout, and callers then leave their part undone.
std::optional<ComboLayout> layout_of(HWND handle, ComboData& data) {
    const Font* font = font_of(handle);
    if (!font) return std::nullopt;
    const Rect box = client_box(handle);
    const int b = screen_metrics().border;
    // The field is one text line plus padding and border on both sides, cut to the control's
    // height. With a font 13 high, padding 3, border 1 and a tall enough box, field_bottom is 21
    // and the inside runs from 1 to 20, which is 13 + 2 * 3.
    const int field_bottom = std::min(box.bottom, box.top + font->height() + 2 * screen_metrics().combo_field_pad + 2 * b);
    ComboLayout l;
    l.field = {box.left + b, box.top + b, box.right - b, field_bottom - b};
    l.list = {box.left + b, field_bottom + screen_metrics().combo_list_gap + b, box.right - b, box.bottom - b};
    // In a control too short for both parts the list would come out upside down; it becomes an
    // empty rectangle instead, which paint passes over.
    if (l.list.bottom < l.list.top) l.list.bottom = l.list.top;
    l.pane = pane_layout(data.pane, l.list, *font);
    data.pane.model.set_page(l.pane.visible_rows());
    return l;
}

void paint(HWND handle, ComboData& data) {
    const PaintScope scope(handle);
    const look::Canvas* c = scope.canvas();
    const auto l = layout_of(handle, data);
    const Window* w = find_window(handle);
    if (!c || !l || !w) return;
    // Cannot be null here: layout_of has just succeeded, and it needs the same font.
    const Font& font = *font_of(handle);
    const bool focused = has_focus(handle);
    const int b = screen_metrics().border;
    look::dialog_face(*c, client_box(handle));
    // Layout rectangles lie inside their borders, so each one is widened by the border again
    // before its frame is drawn.
    const auto field = [&](const Rect& r) { look::field(*c, {r.left - b, r.top - b, r.right + b, r.bottom + b}, true); };
    field(l->field);
    // The canvas is narrowed to the field, so the line's box starts at 0, 0 and not at the field's
    // place in the control.
    paint_edit_line(c->inside(l->field), {0, 0, l->field.width(), l->field.height()}, font, data.line,
                    {.focused = focused, .enabled = w->enabled()});
    if (l->list.empty()) return;
    field(l->list);
    paint_pane(*c, l->pane, data.pane, font, false);
}

// The list's selection into the field, all of it selected, and the parent told.
void take_selection(HWND handle, ComboData& data) {
    // With no valid selection the field is emptied. Telling the parent comes last because its
    // handler may destroy the control and data with it.
    const ListModel& m = data.pane.model;
    data.line.model.set_text(m.valid(m.selection()) ? m.item(m.selection()).text : std::string());
    data.line.model.select_all();
    data.line.scroll = 0;
    restart_caret(handle, data.line.caret_on);
    repaint(handle);
    notify(handle, CBN_SELCHANGE);
}

// Typed text: the parent hears of it, and the first item that starts with it is selected.
void text_changed(HWND handle, ComboData& data) {
    if (const auto l = layout_of(handle, data)) follow_caret(data.line, font_of(handle), l->field.width());
    ListModel& m = data.pane.model;
    // An empty field searches for nothing, since every item starts with an empty string and the
    // first would be picked.
    const int found = data.line.model.text().empty() ? ListModel::kNone : m.find(data.line.model.text(), -1, false);
    // Compared before select, which would make the two equal. When nothing matches, the list keeps
    // the selection it had.
    const bool moved = found != ListModel::kNone && found != m.selection();
    if (found != ListModel::kNone) m.select(found);
    restart_caret(handle, data.line.caret_on);
    repaint(handle);
    notify(handle, CBN_EDITUPDATE);
    // Each notification may end in the control's destruction, so the next is sent only if its data
    // can still be found.
    if (data_of<ComboData>(handle)) notify(handle, CBN_EDITCHANGE);
    if (moved && data_of<ComboData>(handle)) notify(handle, CBN_SELCHANGE);
}

// Text refused by the line passes silently here, where the edit control sends EN_MAXTEXT.
void react(HWND handle, ComboData& data, EditOutcome outcome) {
    switch (outcome) {
    case EditOutcome::Changed: text_changed(handle, data); return;
    case EditOutcome::Moved:
        if (const auto l = layout_of(handle, data)) follow_caret(data.line, font_of(handle), l->field.width());
        restart_caret(handle, data.line.caret_on);
        repaint(handle);
        return;
    case EditOutcome::Refused:
    case EditOutcome::None: return;
    }
}

// CB_ messages that mean what an LB_ message means on the list.
std::optional<UINT> list_message_for(UINT message) {
    // No value tells combobox_proc to go on to its other handlers. CB_LIMITTEXT and CB_SETEDITSEL
    // are left out because they concern the field.
    switch (message) {
    case CB_ADDSTRING: return LB_ADDSTRING;
    case CB_INSERTSTRING: return LB_INSERTSTRING;
    case CB_DELETESTRING: return LB_DELETESTRING;
    case CB_RESETCONTENT: return LB_RESETCONTENT;
    case CB_GETCOUNT: return LB_GETCOUNT;
    case CB_GETCURSEL: return LB_GETCURSEL;
    case CB_SETCURSEL: return LB_SETCURSEL;
    case CB_GETLBTEXT: return LB_GETTEXT;
    case CB_GETLBTEXTLEN: return LB_GETTEXTLEN;
    case CB_FINDSTRING: return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT: return LB_FINDSTRINGEXACT;
    case CB_SELECTSTRING: return LB_SELECTSTRING;
    case CB_GETITEMDATA: return LB_GETITEMDATA;
    case CB_SETITEMDATA: return LB_SETITEMDATA;
    default: return std::nullopt;
    }
}

}  // namespace

// A message is offered in turn to the shared font handling, the list, the edit line and at last
// the switch below. The edit line lets some messages through after doing its part, such as the
// focus changes and the button's release, so those cases only add what the combo needs.
LRESULT combobox_proc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    ComboData* data = ensure_data<ComboData>(handle);
    if (!data) return 0;
    LRESULT result = 0;
    if (common_message(handle, message, wParam, lParam, result)) return result;
    if (const auto as_list = list_message_for(message)) {
        bool handled = false;
        result = list_message(data->pane.model, *as_list, wParam, lParam, handled);
        // Choosing an item by message shows it in the field, without telling the parent.
        if (message == CB_SETCURSEL || message == CB_SELECTSTRING) {
            const ListModel& m = data->pane.model;
            data->line.model.set_text(m.valid(m.selection()) ? m.item(m.selection()).text : std::string());
        }
        repaint(handle);
        return result;
    }
    if (edit_line_message(handle, data->line, message, wParam, lParam, result)) return result;
    switch (message) {
    case WM_CREATE:
        // Sorting is chosen when the model is constructed, so the model is replaced as a whole;
        // items added before this point would be lost.
        data->pane.model = ListModel((style_of(handle) & CBS_SORT) != 0);
        data->pane.scroll_bar = (style_of(handle) & WS_VSCROLL) != 0;
        take_window_text(handle, data->line);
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
        // Home and End are not among these keys, so they move the caret in the field. A key added
        // here must be one list_key_of knows, as its result is used unchecked.
        if (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR || wParam == VK_NEXT) {
            // Called for its side effect: the page size must be current before Page Up or Page
            // Down uses it.
            layout_of(handle, *data);
            if (data->pane.model.key(*list_key_of(wParam))) take_selection(handle, *data);
            return 0;
        }
        react(handle, *data, edit_key(data->line, wParam, shift_down(), ctrl_down()));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(handle);
        // Taking the focus sends CBN_SETFOCUS, and the parent may destroy the control in answer.
        if (!(data = data_of<ComboData>(handle))) return 0;
        const auto l = layout_of(handle, *data);
        if (!l) return 0;
        SetCapture(handle);
        const int x = point_x(lParam), y = point_y(lParam);
        if (l->field.contains(x, y)) {
            // The edit part as an edit control takes it; a double click ends the drag.
            if (message == WM_LBUTTONDBLCLK) ReleaseCapture();
            // The edit line counts x from the field's left edge: with the field starting at 1, a
            // click at 11 is passed as 10.
            react(handle, *data, edit_mouse(data->line, font_of(handle), message, x - l->field.left, shift_down()));
            return 0;
        }
        if (pane_press(data->pane, l->pane, x, y)) take_selection(handle, *data);
        else repaint(handle);
        // Looked up again because take_selection tells the parent. An arrow or track repeats while
        // held; the thumb is excluded because it follows the mouse.
        if ((data = data_of<ComboData>(handle)) && data->pane.pressed != ScrollPart::None &&
            data->pane.pressed != ScrollPart::Thumb)
            start_repeat(handle);
        // A double click on the scroll bar or below the last item is not reported, as no row lies
        // there.
        if (message == WM_LBUTTONDBLCLK && data &&
            pane_row_at(data->pane, l->pane, x, y) != ListModel::kNone)
            notify(handle, CBN_DBLCLK);
        return 0;
    }
    case WM_MOUSEMOVE: {
        const auto l = layout_of(handle, *data);
        if (!l) return 0;
        // The drag belongs to the part where the press began, so a drag from the field goes on
        // selecting text even with the mouse over the list.
        if (data->line.dragging) {
            react(handle, *data, edit_mouse(data->line, font_of(handle), message, point_x(lParam) - l->field.left, false));
        } else if (pane_drag(data->pane, l->pane, point_y(lParam))) {
            take_selection(handle, *data);
        } else if (data->pane.pressed == ScrollPart::Thumb) {
            // Dragging the thumb scrolls without choosing an item: a repaint is enough and the
            // parent hears nothing.
            repaint(handle);
        }
        return 0;
    }
    case WM_TIMER:
        // The caret's ticks were already taken by edit_line_message. The timer is checked first,
        // so that pane_repeat runs for the repeat's own ticks alone.
        if (repeat_due(handle, wParam) && pane_repeat(data->pane)) repaint(handle);
        return 0;
    case WM_LBUTTONUP:
        stop_repeat(handle);
        // A drag in the field has already let go in edit_line_message; this ends a press on the
        // list, and leaves alone a capture held by another window.
        if (GetCapture() == handle) ReleaseCapture();
        data->line.dragging = false;
        pane_release(data->pane);
        repaint(handle);
        return 0;
    case WM_MOUSEWHEEL:
        pane_wheel(data->pane, wheel_notches(wParam));
        repaint(handle);
        return TRUE;  // taken: not a middle button
    case WM_SETFOCUS:
        notify(handle, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        notify(handle, CBN_KILLFOCUS);
        return 0;
    case WM_SETTEXT:
        // A null pointer empties the field. The list's selection stays as it is, and the parent is
        // not told.
        data->line.model.set_text(lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
        repaint(handle);
        return TRUE;
    case EM_SETSEL:
    case CB_SETEDITSEL:
        select_by_message(data->line, lParam);
        repaint(handle);
        return 0;
    case CB_LIMITTEXT:
        data->line.model.set_limit(wParam);
        return 0;
    default:
        return DefWindowProc(handle, message, wParam, lParam);
    }
}

}  // namespace plat::controls
