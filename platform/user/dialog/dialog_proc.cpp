// The dialog class's procedure and the platform's default handling of a dialog's messages.
#include "user/dc_canvas.h"
#include "user/dialog/dialog_manager.h"
#include "user/dialog/dialog_state.h"
#include "user/look/painter.h"
#include "user/window_manager.h"

namespace plat::dialog {
namespace {

// Messages whose answer is the dialog procedure's own result rather than a handled message's.
bool answers_itself(UINT message) { return message == WM_INITDIALOG; }

bool is_push_button(HWND control) {
    return (SendMessage(control, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// The heavy frame goes to the push button with the focus, else to the default button.
void move_default_frame(HWND dialog, HWND focus) {
    DialogData* d = find_dialog(dialog);
    if (!d) return;
    // A focused push button wins over the default id, and id 0 stands for IDOK.
    HWND wanted = focus && is_push_button(focus) ? focus : GetDlgItem(dialog, d->default_id ? d->default_id : IDOK);
    // The default id may belong to a control that is no push button. BM_SETSTYLE would then change
    // the wrong kind of control, so no control gets the frame.
    if (wanted && !is_push_button(wanted)) wanted = 0;
    const HWND old = d->looks_default;
    if (old == wanted) return;
    // Recorded before the messages go out, because they run window code that may come back here or
    // destroy the dialog; d is not used after them.
    d->looks_default = wanted;
    if (IsWindow(old)) SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    if (wanted) SendMessage(wanted, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

void erase_face(HWND dialog, HDC dc) {
    const auto canvas = canvas_of(dc);
    if (!canvas) return;
    RECT r;
    GetClientRect(dialog, &r);
    look::dialog_face(*canvas, {0, 0, r.right, r.bottom});
}

}  // namespace

DialogData* find_dialog(HWND dialog) {
    auto& dialogs = dialog_state().dialogs;
    const auto it = dialogs.find(dialog);
    // An entry counts only while its window still exists, so callers get null for a dead handle
    // even if the map still has it.
    return it == dialogs.end() || !find_window(dialog) ? nullptr : &it->second;
}

HWND dialog_of(HWND window) {
    for (HWND h = window; find_window(h); h = GetParent(h)) {
        if (find_dialog(h)) return h;
        // GetParent gives a popup's owner, so the climb stops at the first window that is not a
        // child. A popup owned by a dialog is therefore not taken for one of its controls.
        if (!find_window(h)->child()) return 0;
    }
    return 0;
}

void focus_control(HWND control) {
    if (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessage(control, EM_SETSEL, 0, static_cast<LPARAM>(MAKELONG(0, 0xFFFF)));
    SetFocus(control);
}

void focus_moved(HWND dialog, HWND focus) {
    DialogData* d = find_dialog(dialog);
    // Focus on the dialog window itself is not recorded, so last_focus goes on naming the control
    // that WM_SETFOCUS and WM_ACTIVATE hand the focus back to.
    if (!d || focus == dialog) return;
    d->last_focus = focus;
    move_default_frame(dialog, focus);
}

LRESULT dialog_window_proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCDESTROY bypasses the dialog's own procedure, so a procedure that claims every message
    // cannot keep DefDlgProc from erasing the entry and deleting the font.
    if (DialogData* d = find_dialog(dialog); d && d->proc && message != WM_NCDESTROY) {
        // Cleared first, so that a handled message which sets no result answers 0 and not the
        // result of an earlier message.
        d->msg_result = 0;
        const DLGPROC proc = d->proc;
        const BOOL handled = proc(dialog, message, wParam, lParam);
        if (handled) {
            if (answers_itself(message)) return handled;
            // The procedure may have destroyed the dialog and with it the entry d pointed to, so
            // it is looked up again before msg_result is read.
            d = find_dialog(dialog);
            return d ? d->msg_result : 0;
        }
    }
    return DefDlgProc(dialog, message, wParam, lParam);
}

}  // namespace plat::dialog

using plat::dialog::find_dialog;

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    plat::dialog::DialogData* d = find_dialog(dialog);
    if (!d) return DefWindowProc(dialog, message, wParam, lParam);
    switch (message) {
    case WM_ERASEBKGND:
        plat::dialog::erase_face(dialog, static_cast<HDC>(wParam));
        return 1;
    case WM_CLOSE:
        // Closing a dialog is its Cancel, unless the Cancel button is there and disabled.
        if (const HWND cancel = GetDlgItem(dialog, IDCANCEL); !cancel || IsWindowEnabled(cancel))
            SendMessage(dialog, WM_COMMAND, IDCANCEL, MAKE_WM_COMMAND_LPARAM(cancel, BN_CLICKED));
        return 0;
    case WM_ACTIVATE:
        // The remembered control may have been destroyed since, hence the IsWindow test; the focus
        // then stays where it is.
        if (wParam != WA_INACTIVE && IsWindow(d->last_focus)) SetFocus(d->last_focus);
        return 0;
    case WM_SETFOCUS:
        if (IsWindow(d->last_focus)) SetFocus(d->last_focus);
        return 0;
    case WM_GETFONT: return static_cast<LRESULT>(d->font);
    case WM_NEXTDLGCTL: {
        // lParam nonzero: wParam is the control to go to; else the next (wParam 0) or the
        // previous tab stop from the focus.
        const HWND to = LOWORD(static_cast<DWORD>(lParam)) ? static_cast<HWND>(wParam)
                                                           : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
        // A handle from wParam may name any window, so one outside this dialog is ignored.
        if (to && plat::is_descendant(to, dialog)) plat::dialog::focus_control(to);
        return 0;
    }
    case DM_GETDEFID:
        // The id is in the low word and DC_HASDEFID in the high word. With no id set the answer is
        // 0, although the frame still falls back to IDOK.
        return d->default_id ? static_cast<LRESULT>(MAKELONG(static_cast<WORD>(d->default_id), DC_HASDEFID)) : 0;
    case DM_SETDEFID:
        d->default_id = static_cast<int>(wParam);
        // The frame follows the new id at once, unless the focus is on a push button, which keeps
        // it.
        plat::dialog::move_default_frame(dialog, GetFocus());
        return TRUE;
    case WM_NCDESTROY: {
        // Copied out because erasing the entry destroys what d points to.
        const HFONT font = d->font;
        plat::dialog_state().dialogs.erase(dialog);
        if (font) DeleteObject(font);
        return 0;
    }
    default: return DefWindowProc(dialog, message, wParam, lParam);
    }
}
