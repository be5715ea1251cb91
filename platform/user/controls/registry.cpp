#include "user/controls/control.h"

namespace plat::controls {

void register_control_classes() {
    struct Builtin {
        const char* name;
        WNDPROC proc;
        UINT style;
    };
    // Made by the platform for every module: they are not the program's to fail or replace.
    for (const Builtin& b : {Builtin{"STATIC", static_proc, 0}, Builtin{"BUTTON", button_proc, 0},
                             Builtin{"EDIT", edit_proc, CS_DBLCLKS}, Builtin{"LISTBOX", listbox_proc, CS_DBLCLKS},
                             Builtin{"COMBOBOX", combobox_proc, CS_DBLCLKS}, Builtin{"SCROLLBAR", scrollbar_proc, 0}}) {
        WindowClass c;
        c.name = b.name;
        c.proc = b.proc;
        c.style = b.style;
        c.cursor = kArrowCursor;
        plat::wm_state().classes.push_back(std::move(c));
    }
}

}  // namespace plat::controls
