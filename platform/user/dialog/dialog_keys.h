// The keyboard interface of a dialog box as rules over what the controls are: which control
// Tab, the arrows, Enter and a mnemonic lead to. No windows here: the dialog manager gathers
// the facts, asks these rules, and carries out the answer.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "win.h"

namespace plat::dialog {

struct ControlFacts {
    int id = 0;
    DWORD style = 0;
    UINT code = 0;               // the control's answer to WM_GETDLGCODE
    unsigned char mnemonic = 0;  // upper-cased; 0 when its text marks none
    bool visible = true;
    bool enabled = true;

    bool can_take_focus() const { return visible && enabled && !(code & DLGC_STATIC); }
    bool push_button() const { return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }
};

using Controls = std::span<const ControlFacts>;

enum class KeyCommand {
    None,         // not the dialog's: the message goes to its window
    Swallow,      // the character of a key the dialog has already dealt with
    NextTab,
    PrevTab,
    NextInGroup,
    PrevInGroup,
    PressDefault,
    Cancel,
    Mnemonic,     // look for a control with this mnemonic; none found, the message goes on
};

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
};

// What a key message means to the dialog, given what the focused control asks for. Ctrl+Esc
// is the desktop's (the task list), not the dialog's Cancel.
KeyCommand command_for(UINT message, WPARAM key, Modifiers held, UINT focus_code);

// The control that Tab (or Shift+Tab) moves to from `from` (none: from before the first):
// the next one with WS_TABSTOP that can take the focus, round the end.
std::optional<std::size_t> next_tab_stop(Controls controls, std::optional<std::size_t> from, bool backward);

// The next control of from's group (which starts at a WS_GROUP control) that can take the
// focus, round the group's end.
std::optional<std::size_t> next_in_group(Controls controls, std::size_t from, bool backward);

struct MnemonicHit {
    enum class Action { Focus, Click, FocusAndClick };
    std::size_t index;
    Action action;
};
// The control whose mnemonic is ch, looking from after `from` round the end. A label gives
// the focus to the next control that can take it; a push button is clicked; other buttons
// take the focus and are clicked.
std::optional<MnemonicHit> mnemonic_target(Controls controls, std::optional<std::size_t> from, unsigned char ch);

// The id that Enter sends: the focused push button's, else the default id (0: IDOK). None
// when that button is there but disabled.
std::optional<int> default_command(Controls controls, std::optional<std::size_t> focus, int default_id);

}  // namespace plat::dialog
