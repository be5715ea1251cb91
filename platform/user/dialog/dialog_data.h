// What the dialog manager keeps for each dialog box besides its window.
#pragma once

#include <vector>

#include "kernel/resources.h"
#include "user/dialog/dialog_units.h"
#include "win.h"

namespace plat::dialog {

struct DialogData {
    DLGPROC proc = nullptr;
    HFONT font = 0;          // the template's font, made for the dialog and deleted with it
    const DialogResource* resource = nullptr;  // the template it was made from
    BaseUnits units;
    std::vector<HWND> items; // the controls in template order, which is the tab order
    int default_id = 0;      // DM_SETDEFID's id; 0: none set
    HWND looks_default = 0;  // the push button that shows the heavy frame
    HWND last_focus = 0;     // the control to give the focus back to when it returns
    LRESULT msg_result = 0;  // what a message the procedure has dealt with answers
    int result = 0;
    bool ended = false;
};

}  // namespace plat::dialog
