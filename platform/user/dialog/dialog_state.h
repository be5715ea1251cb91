// The dialog manager's part of the platform state: what it keeps for each dialog box.
#pragma once

#include <map>

#include "kernel/state_part.h"
#include "user/dialog/dialog_data.h"
#include "win.h"

namespace plat {

struct DialogState {
    std::map<HWND, dialog::DialogData> dialogs;
};

// The running platform's dialog manager part.
inline DialogState& dialog_state() { return current_part<DialogState>("dialog manager"); }

}  // namespace plat
