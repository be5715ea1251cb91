#include "user/controls/control.h"

namespace plat::controls {

void register_control_classes() {
    struct Builtin {
        const char* name;
        WNDPROC proc;
    };
    // Made by the platform for every module: they are not the program's to fail or replace.
    for (const Builtin& b : {Builtin{"STATIC", static_proc}, Builtin{"BUTTON", button_proc}, Builtin{"EDIT", edit_proc}}) {
        WindowClass c;
        c.name = b.name;
        c.proc = b.proc;
        c.cursor = kArrowCursor;
        state().wm.classes.push_back(std::move(c));
    }
}

}  // namespace plat::controls
