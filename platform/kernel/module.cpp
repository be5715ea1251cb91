// Procedure instances and exported procedures. Procedures are called directly here, so an
// instance is the procedure itself; the platform has no Pen extension to find.
#include "kernel/kernel_state.h"

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE instance) {
    plat::KernelState& k = plat::kernel();
    if (k.fails(plat::Failable::MakeProcInstance) || !proc || !k.modules.find(instance)) return nullptr;
    return proc;
}

void FreeProcInstance(FARPROC) {}

FARPROC GetProcAddress(HMODULE, LPCSTR) { return nullptr; }
