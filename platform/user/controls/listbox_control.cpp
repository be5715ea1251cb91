// LISTBOX: one selected item at most, a vertical scroll bar with WS_VSCROLL, the keys of a
// list, typed letters and the wheel.
#include "user/controls/control.h"
#include "user/controls/list_keys.h"
#include "user/controls/list_pane.h"

namespace plat::controls {

namespace {

// What a list box window keeps between messages. The pane's press state has to outlive the
// button-down message, because the moves, timer ticks and button-up that follow read it.
struct ListBoxData : ControlBase {
    ListPane pane;
};

// Besides measuring, this tells the model how many rows show, so handlers that page or scroll call
// it first. Without a font there is no row height, hence no layout.
std::optional<PaneLayout> layout_of(HWND handle, ListBoxData& data) {
    const Font* font = font_of(handle);
    if (!font) return std::nullopt;
    const PaneLayout layout = pane_layout(data.pane, client_box(handle), *font);
    data.pane.model.set_page(layout.visible_rows());
    return layout;
}

void paint(HWND handle, ListBoxData& data) {
    const PaintScope scope(handle);
    const look::Canvas* c = scope.canvas();
    const auto layout = layout_of(handle, data);
    if (!c || !layout) return;
    paint_pane(*c, *layout, data.pane, *font_of(handle), has_focus(handle));
}

// The user moved the selection: shown, and told when the style asks for it.
void selection_moved(HWND handle) {
    // The repaint comes before the notification, because the parent may destroy the list box in
    // answer. A caller must look the data up again before using it after this.
    repaint(handle);
    if (style_of(handle) & LBS_NOTIFY) notify(handle, LBN_SELCHANGE);
}

// The message carries no buffer size, so the caller's buffer must hold the text and its
// terminator: "abc" writes four bytes and returns 3, the length without the terminator.
LRESULT copy_text(const ListModel& m, int index, LPARAM out) {
    if (!m.valid(index) || !out) return LB_ERR;
    const std::string& text = m.item(index).text;
    std::copy(text.begin(), text.end(), reinterpret_cast<char*>(out));
    reinterpret_cast<char*>(out)[text.size()] = '\0';
    return static_cast<LRESULT>(text.size());
}

LRESULT index_or_error(int index) { return index == ListModel::kNone ? LB_ERR : index; }

}  // namespace

// The list messages, shared with the combo box's list part by their meaning.
LRESULT list_message(ListModel& m, UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = true;
    // Going through a signed type keeps a wParam of -1 as -1, which means the end for
    // LB_INSERTSTRING, the start for the searches and no selection for LB_SETCURSEL.
    const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    const char* text = reinterpret_cast<const char*>(lParam);
    switch (message) {
    case LB_ADDSTRING: return index_or_error(m.add(text ? text : ""));
    case LB_INSERTSTRING: return index_or_error(m.insert(index, text ? text : ""));
    case LB_DELETESTRING: return m.remove(index) ? m.count() : LB_ERR;
    case LB_RESETCONTENT: m.clear(); return 0;
    case LB_GETCOUNT: return m.count();
    case LB_GETCURSEL: return index_or_error(m.selection());
    // select() runs first, so -1 does clear the selection although the answer is LB_ERR.
    case LB_SETCURSEL: return m.select(index) && index != ListModel::kNone ? index : LB_ERR;
    case LB_GETTEXT: return copy_text(m, index, lParam);
    case LB_GETTEXTLEN: return m.valid(index) ? static_cast<LRESULT>(m.item(index).text.size()) : LB_ERR;
    case LB_FINDSTRING: return index_or_error(m.find(text ? text : "", index, false));
    case LB_FINDSTRINGEXACT: return index_or_error(m.find(text ? text : "", index, true));
    case LB_SELECTSTRING: {
        const int found = m.find(text ? text : "", index, false);
        if (found == ListModel::kNone) return LB_ERR;
        m.select(found);
        return found;
    }
    case LB_GETTOPINDEX: return m.top();
    case LB_SETTOPINDEX: m.set_top(index); return 0;
    case LB_GETITEMDATA: return m.valid(index) ? static_cast<LRESULT>(m.item(index).data) : LB_ERR;
    case LB_SETITEMDATA: return m.set_data(index, static_cast<std::uintptr_t>(lParam)) ? 0 : LB_ERR;
    default: handled = false; return 0;
    }
}

// Messages pass through three stages: those common to controls, then the list messages, then the
// switch for window and input messages. A stage that takes a message ends its handling.
LRESULT listbox_proc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    ListBoxData* data = ensure_data<ListBoxData>(handle);
    if (!data) return 0;
    LRESULT result = 0;
    if (common_message(handle, message, wParam, lParam, result)) return result;
    bool handled = false;
    result = list_message(data->pane.model, message, wParam, lParam, handled);
    if (handled) {
        repaint(handle);
        return result;
    }
    switch (message) {
    case WM_CREATE:
        // Sorting is fixed when a model is constructed, so the style is applied by putting a new,
        // empty model in place.
        data->pane.model = ListModel((style_of(handle) & LBS_SORT) != 0);
        data->pane.scroll_bar = (style_of(handle) & WS_VSCROLL) != 0;
        return 0;
    case WM_PAINT:
        paint(handle, *data);
        return 0;
    case WM_GETDLGCODE:
        // Asks the dialog manager to leave arrows and characters to the list instead of using them
        // for moving between controls.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
        if (const auto k = list_key_of(wParam)) {
            // Called for its side effect: the page size must be current before PageUp, PageDown or
            // scrolling into view.
            layout_of(handle, *data);
            if (data->pane.model.key(*k)) selection_moved(handle);
        }
        return 0;
    case WM_CHAR:
        // Control characters and the space do not search. The unsigned cast lets accented letters
        // through: 0xE9 counts as 233, not as a negative number.
        if (static_cast<unsigned char>(wParam) > ' ' && data->pane.model.type(static_cast<char>(wParam)))
            selection_moved(handle);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(handle);
        // The focus change runs other handlers, which may destroy this window, so the data is
        // fetched afresh.
        if (!(data = data_of<ListBoxData>(handle))) return 0;
        const auto layout = layout_of(handle, *data);
        if (!layout) return 0;
        // With the capture, moves and the button-up arrive even when the pointer leaves the list.
        SetCapture(handle);
        const bool moved = pane_press(data->pane, *layout, point_x(lParam), point_y(lParam));
        // pane_press() has already made the first step; the timer brings the further ones while
        // the button is held.
        if (data->pane.pressed != ScrollPart::None && data->pane.pressed != ScrollPart::Thumb) start_repeat(handle);
        repaint(handle);
        if (moved) selection_moved(handle);
        // The notification just sent may have ended the window, so its data is checked before
        // anything else is touched. The row test keeps double clicks on the bar or on blank space
        // from counting.
        if (message == WM_LBUTTONDBLCLK && data_of<ListBoxData>(handle) && (style_of(handle) & LBS_NOTIFY) &&
            pane_row_at(data->pane, *layout, point_x(lParam), point_y(lParam)) != ListModel::kNone)
            notify(handle, LBN_DBLCLK);
        return 0;
    }
    case WM_MOUSEMOVE: {
        const auto layout = layout_of(handle, *data);
        // pane_drag() answers false for a thumb drag, which scrolls without selecting, so that
        // case is repainted by the other branch.
        if (layout && pane_drag(data->pane, *layout, point_y(lParam))) selection_moved(handle);
        else if (data->pane.pressed == ScrollPart::Thumb) repaint(handle);
        return 0;
    }
    case WM_TIMER:
        if (repeat_due(handle, wParam) && pane_repeat(data->pane)) repaint(handle);
        return 0;
    case WM_LBUTTONUP:
        stop_repeat(handle);
        // Released only if this window still holds it, so as not to take the capture from another.
        if (GetCapture() == handle) ReleaseCapture();
        pane_release(data->pane);
        repaint(handle);
        return 0;
    case WM_MOUSEWHEEL:
        // The wheel scrolls the view and leaves the selection alone, so the parent is not
        // notified.
        pane_wheel(data->pane, wheel_notches(wParam));
        repaint(handle);
        return TRUE;  // taken: not a middle button
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        repaint(handle);
        if (style_of(handle) & LBS_NOTIFY) notify(handle, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        repaint(handle);
        return 0;
    default:
        return DefWindowProc(handle, message, wParam, lParam);
    }
}

}  // namespace plat::controls
