// Procedure instances and exported procedures. Procedures are called directly here, so an
// instance is the procedure itself; the platform has no Pen extension to find.
#include "state.h"

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE instance) {
    plat::Platform& p = plat::state();
    if (p.fails(plat::Failable::MakeProcInstance) || !proc || !p.kernel.modules.find(instance)) return nullptr;
    return proc;
}

void FreeProcInstance(FARPROC) {}

FARPROC GetProcAddress(HMODULE, LPCSTR) { return nullptr; }

int GetSystemMetrics(int index) {
    plat::Platform& p = plat::state();
    switch (index) {
    case SM_CXSCREEN: return p.gdi.screen.width();
    case SM_CYSCREEN: return p.gdi.screen.height();
    default: return 0;
    }
}
