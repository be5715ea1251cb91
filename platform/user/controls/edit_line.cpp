/*
 * The single text line that the edit control and the combo box's field have in common: drawing,
 * keys, mouse, caret and text messages. Input functions change the EditLine and return an
 * EditOutcome; they neither repaint nor notify, so the calling control must react to it. An
 * EditLine joins the text model with its scroll, caret and drag state. Text positions and pixels
 * are converted with the same margin and scroll when drawing and when hit testing, and the two
 * must stay in step.
 */
#include "user/controls/edit_line.h"

#include <algorithm>

#include "user/screen_metrics.h"
#include "user/window_manager.h"
#include "user/look/palette.h"

namespace plat::controls {

using namespace look::palette;

namespace {

int width_of(const Font* font, std::string_view text) { return font ? font->text_width(text) : 0; }

}  // namespace

void paint_edit_line(const look::Canvas& c, const Rect& box, const Font& font, const EditLine& line, const EditLook& look) {
    c.fill(box, kWhite);
    const look::Canvas field = c.inside(box);
    const std::string shown = line.model.shown();
    const std::string_view view(shown);
    const int y = (box.height() - font.height()) / 2;
    // Scrolling moves the text's origin to the left, out of the field's canvas if need be: with a
    // margin of 3 and a scroll of 20 the text starts at -17.
    const int x = c.metrics().edit_margin - line.scroll;
    field.text(font, x, y, view, look.enabled ? kWindowText : kGrayText);
    const std::size_t begin = line.model.selection_begin();
    const std::size_t end = line.model.selection_end();
    // The selected part is drawn a second time over the plain text, at the width of the text
    // before it. Without the focus the selection is kept but not shown.
    if (look.focused && begin < end) {
        const int sx = x + font.text_width(view.substr(0, begin));
        const std::string_view selected = view.substr(begin, end - begin);
        field.fill({sx, y, sx + font.text_width(selected), y + font.height()}, kHighlight);
        field.text(font, sx, y, selected, kHighlightText);
    }
    if (look.focused && line.caret_on) {
        const int cx = x + font.text_width(view.substr(0, line.model.caret()));
        field.fill({cx, y, cx + c.metrics().caret_width, y + font.height()}, kWindowText);
    }
}

EditOutcome edit_char(EditLine& line, char ch) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte == VK_BACK) return line.model.erase_back() ? EditOutcome::Changed : EditOutcome::None;
    // Other control characters are dropped here, so a Tab, Enter or Ctrl+letter arriving as a
    // character neither enters the text nor counts as refused.
    if (byte < 0x20 || byte == 0x7F) return EditOutcome::None;
    return line.model.insert(std::string_view(&ch, 1)) ? EditOutcome::Changed : EditOutcome::Refused;
}

EditOutcome edit_key(EditLine& line, WPARAM vk, bool shift, bool ctrl) {
    using Move = EditModel::Move;
    constexpr WPARAM kSlashKey = 0xBF;
    if (ctrl && (vk == 'A' || vk == kSlashKey)) {
        line.model.select_all();
        return EditOutcome::Moved;
    }
    switch (vk) {
    case VK_LEFT: line.model.move(Move::Left, shift); return EditOutcome::Moved;
    case VK_RIGHT: line.model.move(Move::Right, shift); return EditOutcome::Moved;
    case VK_HOME: line.model.move(Move::Home, shift); return EditOutcome::Moved;
    case VK_END: line.model.move(Move::End, shift); return EditOutcome::Moved;
    case VK_DELETE: return line.model.erase_forward() ? EditOutcome::Changed : EditOutcome::None;
    default: return EditOutcome::None;
    }
}

std::size_t edit_position(const EditLine& line, const Font* font, int x) {
    // Undoes the offset used in painting: with a margin of 3 and a scroll of 20, a click at x = 10
    // is 27 pixels into the text.
    return position_at(line.model.shown(), x - screen_metrics().edit_margin + line.scroll,
                       [font](std::string_view s) { return width_of(font, s); });
}

EditOutcome edit_mouse(EditLine& line, const Font* font, UINT message, int x, bool shift) {
    switch (message) {
    case WM_LBUTTONDOWN:
        line.model.place(edit_position(line, font, x), shift);
        line.dragging = true;
        return EditOutcome::Moved;
    case WM_MOUSEMOVE:
        if (!line.dragging) return EditOutcome::None;
        // Always extends the selection from where the press put it, whatever Shift says.
        line.model.place(edit_position(line, font, x), true);
        return EditOutcome::Moved;
    case WM_LBUTTONDBLCLK:
        line.model.select_word(edit_position(line, font, x));
        line.dragging = false;
        return EditOutcome::Moved;
    default:
        return EditOutcome::None;
    }
}

void follow_caret(EditLine& line, const Font* font, int width) {
    // Measured on shown(), the string that paint_edit_line draws, so that the scroll agrees with
    // the caret on screen.
    const std::string shown = line.model.shown();
    const int caret = width_of(font, std::string_view(shown).substr(0, line.model.caret()));
    const int room = std::max(width - 2 * screen_metrics().edit_margin, 1);
    // Scrolls just far enough to bring the caret to the nearer edge. In a field 100 wide with
    // margins of 3 there is room for 94: a caret at 120 moves the scroll from 0 to 26, and one
    // then at 10 brings it back to 10.
    if (caret < line.scroll) line.scroll = caret;
    else if (caret > line.scroll + room) line.scroll = caret - room;
}

namespace {

// The caret's timer belongs to the control itself, not to the program, and blinks at the
// desktop's rate.
constexpr UINT kCaretTimer = 0xCA7E;
constexpr UINT kCaretBlinkMs = 530;

}  // namespace

void select_by_message(EditLine& line, LPARAM lParam) {
    const WORD begin = LOWORD(static_cast<DWORD>(lParam));
    const WORD end = HIWORD(static_cast<DWORD>(lParam));
    // The words are 16 bits wide, so 0xFFFF stands for -1 and is widened by hand: a low word of 0
    // and a high word of 0xFFFF become 0 and npos.
    line.model.select(begin == 0xFFFF ? static_cast<std::size_t>(-1) : begin, end == 0xFFFF ? std::string::npos : end);
}

void take_window_text(HWND handle, EditLine& line) {
    Window* w = find_window(handle);
    if (!w) return;
    line.model.set_text(w->text);
    // The model holds the text from now on; clearing the window's copy avoids two that could
    // differ.
    w->text.clear();
}

void restart_caret(HWND handle, bool& caret_on) {
    // Each edit or move shows the caret at once and starts its blink period over, so it stays
    // visible while typing. Without the focus no timer is started.
    caret_on = true;
    if (GetFocus() == handle) SetTimer(handle, kCaretTimer, kCaretBlinkMs, nullptr);
}

void caret_focus(HWND handle, EditLine& line, bool gained) {
    if (gained) {
        restart_caret(handle, line.caret_on);
    } else {
        KillTimer(handle, kCaretTimer);
        line.caret_on = false;
        line.dragging = false;
    }
    InvalidateRect(handle, nullptr, FALSE);
}

// True means the message is finished and result is its answer. False can also follow work done
// here, so that the control may add its own part.
bool edit_line_message(HWND handle, EditLine& line, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    result = 0;
    switch (message) {
    case WM_TIMER:
        if (wParam != kCaretTimer) return false;
        line.caret_on = !line.caret_on;
        InvalidateRect(handle, nullptr, FALSE);
        return true;
    case WM_LBUTTONUP:
        // Tested before the flag is cleared, so capture is released only for a drag of this line.
        if (line.dragging) ReleaseCapture();
        line.dragging = false;
        return false;
    case WM_GETTEXTLENGTH:
        result = static_cast<LRESULT>(line.model.text().size());
        return true;
    case WM_GETTEXT: {
        char* out = reinterpret_cast<char*>(lParam);
        if (!out || wParam == 0) return true;
        const std::string& text = line.model.text();
        // The size in wParam includes the closing zero: a buffer of 5 gets 4 characters of a
        // longer text. A null or zero-sized buffer is left untouched and the answer is 0.
        const std::size_t n = std::min<std::size_t>(text.size(), wParam - 1);
        std::copy_n(text.data(), n, out);
        out[n] = '\0';
        result = static_cast<LRESULT>(n);
        return true;
    }
    case EM_GETSEL:
        result = static_cast<LRESULT>(
            MAKELONG(static_cast<WORD>(line.model.selection_begin()), static_cast<WORD>(line.model.selection_end())));
        return true;
    case WM_ENABLE:
        InvalidateRect(handle, nullptr, FALSE);
        return true;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        caret_focus(handle, line, message == WM_SETFOCUS);
        // Left unfinished on purpose: the control still has to send its own focus notification.
        return false;
    case WM_DESTROY:
        KillTimer(handle, kCaretTimer);
        return true;
    default:
        return false;
    }
}

}  // namespace plat::controls
