// The dialog manager's inner calls, shared by its files.
#pragma once

#include <vector>

#include "user/dialog/dialog_data.h"
#include "user/dialog/dialog_keys.h"
#include "win.h"

namespace plat::dialog {

// The window class of dialog boxes, registered by the platform itself.
inline constexpr const char* kDialogClass = "#32770";

// Makes the dialog and its controls from the instance's template and sends WM_SETFONT and
// WM_INITDIALOG; 0 when any of it cannot be made.
HWND make_dialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param);
// Runs a modal dialog with its owner disabled, giving the message filters each message with
// filter_code; what EndDialog gave, or -1 when the dialog cannot be made.
int run_dialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param, int filter_code);
DialogData* find_dialog(HWND dialog);
// The dialog's template font as at the classic 96 dpi, for a layout made there and grown
// (BaseUnits::dpi above it); the caller deletes it. 0 when the template has none.
HFONT classic_font(HWND dialog);
// The dialog a window is, or is a control of; 0 for none.
HWND dialog_of(HWND window);
// The procedure of the dialog class: the dialog's own procedure first, then the defaults.
LRESULT dialog_window_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The facts about each control that the keyboard rules need, in template order.
std::vector<ControlFacts> control_facts(const DialogData& d, const MSG* msg);
// The index in d.items of the control that has the focus (or holds it in a child).
std::optional<std::size_t> focus_index(const DialogData& d);

// Gives a control the focus as the dialog does: an edit's text all selected, the default
// frame moved to a push button that takes the focus.
void focus_control(HWND control);
// After the focus moved to `focus` inside the dialog, by whatever means.
void focus_moved(HWND dialog, HWND focus);

}  // namespace plat::dialog
