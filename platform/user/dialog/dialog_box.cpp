// Making a dialog from its template, and the modal loop that runs it.
#include <algorithm>
#include <cstring>

#include "gdi/dc_access.h"
#include "kernel/kernel_state.h"
#include "user/dialog/dialog_manager.h"
#include "user/dialog/dialog_state.h"
#include "user/window_manager.h"

namespace plat::dialog {
namespace {

// Finds templates by number only: a value below 0x10000 is an id held in the pointer itself, and a
// real string gives null. The result points into the module's table, so the caller does not own
// it.
const DialogResource* find_template(HINSTANCE instance, LPCSTR name) {
    if (reinterpret_cast<std::uintptr_t>(name) >= 0x10000) return nullptr;
    const auto id = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name));
    const ResourceTable* table = kernel().modules.find(instance);
    if (!table) return nullptr;
    for (const DialogResource& d : table->dialogs)
        if (d.id == id) return &d;
    return nullptr;
}

// Adds the dialog class when the first dialog is made. The search by name keeps later calls from
// adding it twice.
void ensure_dialog_class() {
    std::vector<WindowClass>& classes = plat::wm_state().classes;
    for (const WindowClass& c : classes)
        if (c.name == kDialogClass) return;
    classes.push_back({kDialogClass, CS_SAVEBITS, dialog_window_proc, 0, 0, kArrowCursor, 0});
}

// A LOGFONT height: negative for the em in pixels, positive for the whole cell.
HFONT dialog_font(const DialogResource& t, int height) {
    LOGFONT lf{};
    lf.lfHeight = static_cast<std::int16_t>(height);
    // The era's dialogs show their template font in bold.
    lf.lfWeight = FW_BOLD;
    const std::size_t n = std::min<std::size_t>(t.font_face.size(), LF_FACESIZE - 1);
    std::memcpy(lf.lfFaceName, t.font_face.data(), n);
    return CreateFontIndirect(&lf);
}

// The template's points at dpi, as a LOGFONT height.
int points_at(const DialogResource& t, int dpi) { return -(t.font_points * dpi + 36) / 72; }

BaseUnits measured_units(HFONT font) {
    const HDC dc = GetDC(0);
    if (font) SelectObject(dc, font);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    ReleaseDC(0, dc);
    return {std::max<int>(tm.tmAveCharWidth, 1), std::max<int>(tm.tmHeight, 1)};
}

struct TemplateFont {
    HFONT font = 0;
    BaseUnits units;
};

TemplateFont template_font(const DialogResource& t) {
    if (!t.font_points || !(t.style & DS_SETFONT)) return {0, measured_units(0)};
    const int dpi = gdi().dpi;
    if (dpi <= kLayoutDpi) {
        // The points at the screen's dots per inch: the same size on any screen.
        const HFONT font = dialog_font(t, points_at(t, dpi));
        return {font, measured_units(font)};
    }
    // Above it the units of the classic layout, which grows from there; and the text grows
    // with it, its cell the classic cell grown, so that it fills its grown box as it did.
    const HFONT classic = dialog_font(t, points_at(t, kLayoutDpi));
    BaseUnits units = measured_units(classic);
    if (classic) DeleteObject(classic);
    units.dpi = dpi;
    return {dialog_font(t, scale_edge(units.y, dpi)), units};
}

// The dialog's window: its template's client area placed in the owner's client area, and
// moved onto the screen where that would put it past an edge (an owner moved near one).
HWND make_window(const DialogResource& t, HWND owner, HINSTANCE instance, const BaseUnits& units) {
    Rect client = to_pixels(units, t.x, t.y, t.cx, t.cy);
    if (const Window* o = find_window(owner)) client = client.offset(o->client.left, o->client.top);
    Rect outer = window_for_client_area(t.style, client);
    const Surface& screen = gdi().screen;
    // The right and bottom edges are corrected first, then the left and top, so a dialog larger
    // than the screen keeps its upper left corner in view. On a screen 640 wide, a right edge at
    // 700 moves the window 60 to the left.
    outer = outer.offset(std::min(0, screen.width() - outer.right), std::min(0, screen.height() - outer.bottom));
    outer = outer.offset(std::max(0, -outer.left), std::max(0, -outer.top));
    const std::string caption(t.caption);
    // WS_VISIBLE is held back so that the dialog is not seen while its controls are made;
    // make_dialog shows it after WM_INITDIALOG.
    return CreateWindowEx(0, kDialogClass, caption.c_str(), t.style & ~WS_VISIBLE, outer.left, outer.top,
                          outer.width(), outer.height(), owner, 0, instance, nullptr);
}

bool make_controls(HWND dialog, const DialogResource& t, HINSTANCE instance) {
    for (const DialogControlResource& c : t.controls) {
        // Looked up afresh for each control, because creating one runs window procedures that may
        // destroy the dialog. A false result leaves the dialog's removal to the caller.
        DialogData* d = find_dialog(dialog);
        if (!d) return false;
        const Rect r = to_pixels(d->units, c.x, c.y, c.cx, c.cy);
        const std::string class_name(c.class_name), text(c.text);
        const HWND control = CreateWindowEx(c.ex_style, class_name.c_str(), text.c_str(), c.style | WS_CHILD, r.left,
                                            r.top, r.width(), r.height(), dialog, static_cast<HMENU>(c.id & 0xFFFF),
                                            instance, nullptr);
        if (!control || !(d = find_dialog(dialog))) return false;
        d->items.push_back(control);
        // The first control that answers as a default push button becomes the one with the heavy
        // frame; later ones are not asked.
        if (!d->looks_default && (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) {
            if ((d = find_dialog(dialog))) d->looks_default = control;
        }
    }
    return true;
}

}  // namespace

HFONT classic_font(HWND dialog) {
    const DialogData* d = find_dialog(dialog);
    if (!d || !d->resource || !d->resource->font_points || !(d->resource->style & DS_SETFONT)) return 0;
    return dialog_font(*d->resource, points_at(*d->resource, kLayoutDpi));
}

HWND make_dialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
    const DialogResource* t = find_template(instance, name);
    if (!t) return 0;
    ensure_dialog_class();
    const auto [font, units] = template_font(*t);
    const HWND dialog = make_window(*t, owner, instance, units);
    if (!dialog) {
        if (font) DeleteObject(font);
        return 0;
    }
    dialog_state().dialogs[dialog] = DialogData{.proc = proc, .font = font, .resource = t, .units = units, .items = {}};
    if (!make_controls(dialog, *t, instance)) {
        DestroyWindow(dialog);
        return 0;
    }
    if (font) {
        const std::vector<HWND> items = find_dialog(dialog)->items;
        SendMessage(dialog, WM_SETFONT, font, FALSE);
        for (HWND c : items) SendMessage(c, WM_SETFONT, font, FALSE);
    }
    DialogData* d = find_dialog(dialog);
    if (!d) return 0;
    const std::vector<ControlFacts> facts = control_facts(*d, nullptr);
    const auto first = next_tab_stop(facts, std::nullopt, false);
    const HWND first_stop = first ? d->items[*first] : 0;
    if (SendMessage(dialog, WM_INITDIALOG, first_stop, param) && IsWindow(first_stop)) focus_control(first_stop);
    if (IsWindow(dialog) && (t->style & WS_VISIBLE)) ShowWindow(dialog, SW_SHOWNORMAL);
    return IsWindow(dialog) ? dialog : 0;
}

namespace {

// The modal loop: the message filters first, then the keyboard interface, then the window.
int run_modal(HWND dialog, int filter_code) {
    // Shown even when its template is not, unless it ended already in WM_INITDIALOG.
    if (const DialogData* d = find_dialog(dialog); d && !d->ended && !IsWindowVisible(dialog))
        ShowWindow(dialog, SW_SHOWNORMAL);
    for (;;) {
        // The record is looked up on each turn, as the last message may have ended the dialog or
        // destroyed it. Destroyed without EndDialog, it gives -1.
        const DialogData* d = find_dialog(dialog);
        if (!d) return -1;
        if (d->ended) return d->result;
        MSG msg;
        if (!GetMessage(&msg, 0, 0, 0)) {
            // The program is asked to end: the loops outside this one hear it too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return 0;
        }
        if (call_msg_filter(&msg, filter_code)) continue;
        if (IsDialogMessage(dialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

}  // namespace

int run_dialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param, int filter_code) {
    if (!proc || (owner && !IsWindow(owner))) return -1;
    // It is the owner's top-level window that gets disabled, even when a child window was passed.
    const HWND top = owner ? top_level_of(owner) : 0;
    const HWND dialog = make_dialog(instance, name, top, proc, param);
    if (!dialog) return -1;
    // Only an owner that was enabled is disabled and later enabled again. A nested dialog thus
    // leaves alone an owner that an outer one has disabled.
    const bool disabled_owner = top && IsWindowEnabled(top);
    if (disabled_owner) EnableWindow(top, FALSE);
    const int result = run_modal(dialog, filter_code);
    // The owner is enabled before the dialog goes, so that it can take the activation back; a
    // disabled window would be passed over.
    if (disabled_owner) EnableWindow(top, TRUE);
    DestroyWindow(dialog);
    return result;
}

}  // namespace plat::dialog

using plat::dialog::find_dialog;

int DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, FARPROC dialogProc, LPARAM param) {
    if (plat::kernel().fails(plat::Failable::DialogBox)) return -1;
    return plat::dialog::run_dialog(instance, name, owner, reinterpret_cast<DLGPROC>(dialogProc), param, MSGF_DIALOGBOX);
}

int DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, FARPROC dialogProc) {
    return DialogBoxParam(instance, name, owner, dialogProc, 0);
}

// Only records the result. The window stays until run_modal sees the flag on its next turn and
// run_dialog destroys it, so the dialog procedure can go on using it after this call.
BOOL EndDialog(HWND dialog, int result) {
    plat::dialog::DialogData* d = find_dialog(dialog);
    if (!d) return FALSE;
    d->result = result;
    d->ended = true;
    return TRUE;
}
