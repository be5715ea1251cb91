// The controls of a dialog: finding them, and the keyboard interface that moves between them.
#include "kernel/ansi_case.h"
#include "user/dialog/dialog_manager.h"
#include "user/look/text_layout.h"
#include "user/window_manager.h"

namespace plat::dialog {

// Gives one entry for each item in the same order, so an index into the facts is also an index
// into d.items. Each control is asked for its dialog code, with the key message when there is one.
std::vector<ControlFacts> control_facts(const DialogData& d, const MSG* msg) {
    std::vector<ControlFacts> facts;
    facts.reserve(d.items.size());
    for (HWND c : d.items) {
        ControlFacts f;
        const Window* w = find_window(c);
        if (!w) {
            // A destroyed control keeps its place as hidden and disabled, so the indexes after it
            // do not shift.
            facts.push_back({.visible = false, .enabled = false});
            continue;
        }
        f.id = w->id;
        f.style = w->style;
        f.visible = w->visible();
        f.enabled = w->enabled();
        // Copied, along with the fields above, before the message is sent: the control's handler
        // might change or destroy the window behind w.
        const std::string text = w->text;
        f.code = static_cast<UINT>(SendMessage(c, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)));
        // Only labels and buttons show their text with a mnemonic; an edit's text is its content.
        // (A check box's BS_AUTOCHECKBOX has the value of SS_ICON: the icon test is for statics.)
        if ((f.code & DLGC_BUTTON) || ((f.code & DLGC_STATIC) && (f.style & SS_TYPEMASK) != SS_ICON))
            f.mnemonic = ansi_upper(static_cast<unsigned char>(look::mnemonic_of(text)));
        facts.push_back(f);
    }
    return facts;
}

// Focus in a window inside a control counts as focus on that control, so Tab moves on from the
// whole of it.
std::optional<std::size_t> focus_index(const DialogData& d) {
    const HWND focus = GetFocus();
    for (std::size_t i = 0; i < d.items.size(); ++i)
        if (d.items[i] == focus || is_descendant(focus, d.items[i])) return i;
    return std::nullopt;
}

namespace {

// Sends the command even when no control has this id; the handle is then 0. Esc relies on this in
// dialogs without a cancel button.
void press(HWND dialog, int id) {
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), MAKE_WM_COMMAND_LPARAM(GetDlgItem(dialog, id), BN_CLICKED));
}

// Returns whether the key was used. On false, IsDialogMessage gives FALSE and the modal loop
// dispatches the message as usual.
bool carry_out(HWND dialog, KeyCommand command, MSG* msg) {
    const DialogData* d = find_dialog(dialog);
    if (!d) return false;
    // Everything needed is copied out of the record first, because moving the focus or clicking
    // runs handlers that may destroy the dialog; d is not used after the switch begins.
    const std::vector<HWND> items = d->items;
    const std::vector<ControlFacts> facts = control_facts(*d, msg);
    const std::optional<std::size_t> focus = focus_index(*d);
    const int default_id = d->default_id;
    switch (command) {
    case KeyCommand::None: return false;
    case KeyCommand::Swallow: return true;
    case KeyCommand::NextTab:
    case KeyCommand::PrevTab:
        // Tab is taken even when there is nowhere to go, so it does not reach the control as a
        // character.
        if (const auto to = next_tab_stop(facts, focus, command == KeyCommand::PrevTab)) focus_control(items[*to]);
        return true;
    case KeyCommand::NextInGroup:
    case KeyCommand::PrevInGroup: {
        if (!focus) return false;
        const auto to = next_in_group(facts, *focus, command == KeyCommand::PrevInGroup);
        if (to && *to != *focus) {
            focus_control(items[*to]);
            // Moving onto a radio button with an arrow also clicks it, so the choice follows the
            // focus. The test above keeps a group with a single candidate from clicking itself.
            if (facts[*to].code & DLGC_RADIOBUTTON) SendMessage(items[*to], BM_CLICK, 0, 0);
        }
        return true;
    }
    case KeyCommand::PressDefault:
        if (const auto id = default_command(facts, focus, default_id)) press(dialog, *id);
        return true;
    case KeyCommand::Cancel:
        // A disabled cancel button blocks Esc, but a missing one does not: IDCANCEL is still sent.
        if (const HWND cancel = GetDlgItem(dialog, IDCANCEL); !cancel || IsWindowEnabled(cancel)) press(dialog, IDCANCEL);
        return true;
    case KeyCommand::Mnemonic: {
        const auto hit = mnemonic_target(facts, focus, ansi_upper(static_cast<unsigned char>(msg->wParam)));
        if (!hit) return false;
        const HWND target = items[hit->index];
        // The two tests are separate on purpose of the action: Click only clicks, Focus only moves
        // the focus, and the remaining case does both, focus first.
        if (hit->action != MnemonicHit::Action::Click) focus_control(target);
        if (hit->action != MnemonicHit::Action::Focus) SendMessage(target, BM_CLICK, 0, 0);
        return true;
    }
    }
    return false;
}

}  // namespace
}  // namespace plat::dialog

using plat::dialog::find_dialog;

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    if (!msg || !find_dialog(dialog)) return FALSE;
    // Keys meant for windows outside this dialog are left to the caller, since the modal loop
    // receives messages for other windows too.
    if (msg->hwnd != dialog && !plat::is_descendant(msg->hwnd, dialog)) return FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_CHAR && msg->message != WM_SYSCHAR) return FALSE;
    // The focused control is shown the message itself, so it can claim a key, such as an arrow,
    // before the dialog gives it a meaning.
    const UINT focus_code = GetFocus() ? static_cast<UINT>(SendMessage(GetFocus(), WM_GETDLGCODE, msg->wParam,
                                                                       reinterpret_cast<LPARAM>(msg)))
                                       : 0;
    const plat::dialog::KeyCommand command =
        plat::dialog::command_for(msg->message, msg->wParam, {GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0},
                                  focus_code);
    return plat::dialog::carry_out(dialog, command, msg) ? TRUE : FALSE;
}

// Searches direct children only and returns the first match. Ids are compared as 16 bits, so -1
// finds a control with id 65535.
HWND GetDlgItem(HWND dialog, int id) {
    const plat::Window* w = plat::find_window(dialog);
    if (!w) return 0;
    for (HWND c : w->children)
        if (const plat::Window* child = plat::find_window(c); child && child->id == (id & 0xFFFF)) return c;
    return 0;
}

int GetDlgCtrlID(HWND control) {
    const plat::Window* w = plat::find_window(control);
    // A window that is not a child gives 0, as does an unknown handle.
    return w && w->child() ? w->id : 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessage(GetDlgItem(dialog, id), message, wParam, lParam);
}

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) { return GetWindowText(GetDlgItem(dialog, id), buffer, size); }

namespace {

HWND next_item(HWND dialog, HWND control, BOOL previous, bool group) {
    const plat::dialog::DialogData* d = find_dialog(dialog);
    if (!d) return 0;
    const auto facts = plat::dialog::control_facts(*d, nullptr);
    // Stays empty when the control is not an item of the dialog. The group search then returns 0,
    // while the tab search runs without a starting point.
    std::optional<std::size_t> from;
    for (std::size_t i = 0; i < d->items.size(); ++i)
        if (d->items[i] == control) from = i;
    std::optional<std::size_t> to;
    if (group) to = from ? plat::dialog::next_in_group(facts, *from, previous != 0) : std::nullopt;
    else to = plat::dialog::next_tab_stop(facts, from, previous != 0);
    return to ? d->items[*to] : 0;
}

}  // namespace

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) { return next_item(dialog, control, previous, false); }

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) { return next_item(dialog, control, previous, true); }
