// SCROLLBAR: a bar that asks its owner to scroll (WM_VSCROLL, WM_HSCROLL) and shows the
// position the owner gives it. Arrows scroll a line, the track a page; the thumb is dragged.
#include <cstdlib>

#include "user/controls/control.h"
#include "user/controls/list_keys.h"
#include "user/controls/scroll_model.h"
#include "user/look/lists.h"

namespace plat::controls {

namespace {

// The pressed part holds from button down to button up and steers the painting, the repeat and the
// drag. The grab offset and the drag position have meaning only while that part is Thumb.
struct ScrollBarData : ControlBase {
    ScrollRange range;
    ScrollPart pressed = ScrollPart::None;
    int grab = 0;        // where in the thumb the pointer took it
    int drag_pos = 0;    // the position the dragged thumb stands for
};

bool vertical(HWND handle) { return (style_of(handle) & SBS_VERT) != 0; }

// Length is the side along which the bar scrolls, so a vertical bar swaps height and width and the
// geometry needs no second case.
ScrollGeometry geometry_of(HWND handle) {
    const Rect box = client_box(handle);
    return vertical(handle) ? ScrollGeometry{box.height(), box.width()} : ScrollGeometry{box.width(), box.height()};
}

int along(HWND handle, LPARAM lParam) { return vertical(handle) ? point_y(lParam) : point_x(lParam); }

// Tells the owner what the user asks for; the owner moves the thumb with SetScrollPos.
void ask(HWND handle, WORD code, int pos = 0) {
    const Window* w = find_window(handle);
    if (!w || !w->parent) return;
    // The position travels in the low word and the bar's handle above bit 32. Only 16 bits of the
    // position survive: 65537 arrives as 1.
    const LPARAM lParam = static_cast<LPARAM>(static_cast<WORD>(pos)) | (static_cast<LPARAM>(handle) << 32);
    SendMessage(w->parent, vertical(handle) ? WM_VSCROLL : WM_HSCROLL, code, lParam);
}

void paint(HWND handle, const ScrollBarData& data) {
    const PaintScope scope(handle);
    const look::Canvas* c = scope.canvas();
    const Window* w = find_window(handle);
    if (!c || !w) return;
    ScrollRange shown = data.range;
    // A dragged thumb is drawn where the pointer holds it, since range.pos changes only when the
    // owner sets it. The thumb follows the drag even if the owner ignores SB_THUMBTRACK.
    if (data.pressed == ScrollPart::Thumb) shown.pos = data.drag_pos;
    look::scroll_bar(*c, client_box(handle),
                     {.vertical = vertical(handle),
                      .thumb = geometry_of(handle).thumb_at(shown),
                      .first_pressed = data.pressed == ScrollPart::LineUp,
                      .last_pressed = data.pressed == ScrollPart::LineDown,
                      .disabled = !w->enabled() || data.range.empty()});
}

std::optional<WORD> code_for(ScrollPart part) {
    switch (part) {
    case ScrollPart::LineUp: return SB_LINEUP;
    case ScrollPart::LineDown: return SB_LINEDOWN;
    case ScrollPart::PageUp: return SB_PAGEUP;
    case ScrollPart::PageDown: return SB_PAGEDOWN;
    // Thumb and None have no code, which is how a press on the thumb starts no repeat and sends no
    // line or page request.
    default: return std::nullopt;
    }
}

std::optional<WORD> code_for_key(WPARAM vk) {
    switch (vk) {
    case VK_UP:
    case VK_LEFT: return SB_LINEUP;
    case VK_DOWN:
    case VK_RIGHT: return SB_LINEDOWN;
    case VK_PRIOR: return SB_PAGEUP;
    case VK_NEXT: return SB_PAGEDOWN;
    case VK_HOME: return SB_TOP;
    case VK_END: return SB_BOTTOM;
    default: return std::nullopt;
    }
}

// Only SB_CTL means the control's own bar. For another value the result is null, and the public
// functions below then change nothing and report 0.
ScrollBarData* bar_data(HWND window, int bar) { return bar == SB_CTL ? data_of<ScrollBarData>(window) : nullptr; }

}  // namespace

LRESULT scrollbar_proc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    ScrollBarData* data = ensure_data<ScrollBarData>(handle);
    if (!data) return 0;
    LRESULT result = 0;
    if (common_message(handle, message, wParam, lParam, result)) return result;
    switch (message) {
    case WM_PAINT:
        paint(handle, *data);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        const ScrollGeometry g = geometry_of(handle);
        const int at = along(handle, lParam);
        data->pressed = g.hit(at, data->range);
        if (data->pressed == ScrollPart::None) return 0;
        SetCapture(handle);
        if (data->pressed == ScrollPart::Thumb) {
            // Keeps the thumb from jumping to the pointer. With the thumb at 45 and a press at 48,
            // grab is 3; a pointer later at 60 puts the thumb's start at 57.
            data->grab = at - g.thumb_at(data->range);
            // Starting from the current position means a release without a move reports that
            // position, and a first move that maps to it sends nothing.
            data->drag_pos = data->range.pos;
        }
        repaint(handle);
        if (const auto code = code_for(data->pressed)) {
            // The repeat is started before the owner is asked, because the owner's handler may
            // destroy this bar; data is not touched after the call.
            start_repeat(handle);
            ask(handle, *code);
        }
        return 0;
    }
    case WM_TIMER:
        if (repeat_due(handle, wParam))
            if (const auto code = code_for(data->pressed)) ask(handle, *code);
        return 0;
    case WM_MOUSEMOVE: {
        if (data->pressed != ScrollPart::Thumb) return 0;
        const int pos = geometry_of(handle).pos_for_thumb(along(handle, lParam) - data->grab, data->range);
        // Pointer moves that lead to the same position are dropped, so the owner hears only of
        // changes.
        if (pos == data->drag_pos) return 0;
        data->drag_pos = pos;
        repaint(handle);
        ask(handle, SB_THUMBTRACK, pos);
        return 0;
    }
    case WM_LBUTTONUP: {
        if (data->pressed == ScrollPart::None) return 0;
        stop_repeat(handle);
        ReleaseCapture();
        // Both values are copied first because the press is cleared before the owner is called.
        // From then on the bar paints range.pos again, so an owner that wants the thumb to stay
        // must set the position.
        const bool thumb = data->pressed == ScrollPart::Thumb;
        const int pos = data->drag_pos;
        data->pressed = ScrollPart::None;
        repaint(handle);
        if (thumb) ask(handle, SB_THUMBPOSITION, pos);
        // The owner may have destroyed the bar while handling SB_THUMBPOSITION, so its data is
        // looked up again instead of using the old pointer.
        if (data_of<ScrollBarData>(handle)) ask(handle, SB_ENDSCROLL);
        return 0;
    }
    case WM_KEYDOWN:
        if (const auto code = code_for_key(wParam)) ask(handle, *code);
        return 0;
    case WM_MOUSEWHEEL: {
        // Three lines a notch, as a list turns.
        const int notches = wheel_notches(wParam);
        // Two notches make six separate line requests. The bar is looked up before each one, as
        // any of them may lead the owner to destroy it.
        for (int i = 0; i < 3 * std::abs(notches) && data_of<ScrollBarData>(handle); ++i)
            ask(handle, notches > 0 ? SB_LINEUP : SB_LINEDOWN);
        return TRUE;  // taken: not a middle button
    }
    case WM_ENABLE:
        repaint(handle);
        return 0;
    default:
        return DefWindowProc(handle, message, wParam, lParam);
    }
}

}  // namespace plat::controls

using plat::controls::bar_data;

// Stores the position clamped to the range and returns the one before it. The owner is not
// notified, so it can call this from its scroll handler without a loop.
int SetScrollPos(HWND window, int bar, int pos, BOOL redraw) {
    auto* data = bar_data(window, bar);
    if (!data) return 0;
    const int old = data->range.pos;
    data->range.pos = data->range.clamp(pos);
    if (redraw) plat::controls::repaint(window);
    return old;
}

int GetScrollPos(HWND window, int bar) {
    const auto* data = bar_data(window, bar);
    return data ? data->range.pos : 0;
}

void SetScrollRange(HWND window, int bar, int min, int max, BOOL redraw) {
    auto* data = bar_data(window, bar);
    if (!data) return;
    data->range.min = min;
    // A max below min is raised to min, which makes the range empty: 10 and 5 become 10 to 10, the
    // position becomes 10, and no thumb is shown.
    data->range.max = std::max(min, max);
    data->range.pos = data->range.clamp(data->range.pos);
    if (redraw) plat::controls::repaint(window);
}

void GetScrollRange(HWND window, int bar, int* min, int* max) {
    const auto* data = bar_data(window, bar);
    if (min) *min = data ? data->range.min : 0;
    if (max) *max = data ? data->range.max : 0;
}
