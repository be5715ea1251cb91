// One line of editable text inside a control: drawing it with its selection and caret, and
// what keys and clicks do to it. Shared by the edit box and the combo box's edit field.
#pragma once

#include "gdi/font.h"
#include "geometry/geometry.h"
#include "user/controls/edit_model.h"
#include "user/look/canvas.h"
#include "win.h"

namespace plat::controls {

struct EditLine {
    EditModel model;
    int scroll = 0;  // pixels of the text scrolled out at the left
    bool caret_on = false;
    bool dragging = false;
};

enum class EditOutcome { None, Moved, Changed, Refused };

struct EditLook {
    bool focused = false;
    bool enabled = true;
};

// The field's white face, the text, the selection while focused, the caret while it is on.
void paint_edit_line(const look::Canvas& c, const Rect& box, const Font& font, const EditLine& line, const EditLook& look);

// A typed character (Backspace included): changed, refused (limit or fit), or nothing.
EditOutcome edit_char(EditLine& line, char ch);
// Left, Right, Home, End with or without Shift, and Delete; with Ctrl, A (as today's
// desktops have it) or / (the classic desktop's select-all key) selects the whole text.
EditOutcome edit_key(EditLine& line, WPARAM vk, bool shift, bool ctrl = false);
// Where a click at x (pixels from the box's left) puts the caret.
std::size_t edit_position(const EditLine& line, const Font* font, int x);
// The left button on the field at x (pixels from the box's left): a press places the caret
// (Shift: extends the selection) and starts a drag, a move while dragging extends the
// selection, a double click selects the word there and ends the drag. The edit control and a
// combo box's edit part take their mouse this way.
EditOutcome edit_mouse(EditLine& line, const Font* font, UINT message, int x, bool shift);
// Scrolls so that the caret shows in a box this wide.
void follow_caret(EditLine& line, const Font* font, int width);

// The window side, for the control that holds the line:
// EM_SETSEL's lParam: start and end in its words; 0xFFFF as the start selects nothing, as
// the end, up to the end of the text.
void select_by_message(EditLine& line, LPARAM lParam);
// The window's text moves into the line, which holds it from then on.
void take_window_text(HWND handle, EditLine& line);
// The caret shows at once and blinks on the control's own timer while it has the focus.
void restart_caret(HWND handle, bool& caret_on);
// Focus gained or lost: the caret starts or stops, the selection shows or hides.
void caret_focus(HWND handle, EditLine& line, bool gained);
// The messages a control with an edit line answers alike: the caret's timer, WM_GETTEXT and
// WM_GETTEXTLENGTH, EM_GETSEL, WM_ENABLE and WM_DESTROY. The end of a drag (WM_LBUTTONUP),
// WM_SETFOCUS and WM_KILLFOCUS are seen to and also left to the caller (false). True when
// it was one of the others.
bool edit_line_message(HWND handle, EditLine& line, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

}  // namespace plat::controls
