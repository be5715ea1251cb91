// Procedure instances and exported procedures. Procedures are called directly here, so an
// instance is the procedure itself; the platform has no Pen extension to find.
#include "state.h"

FARPROC MakeProcInstance(FARPROC proc, HINSTANCE instance) {
    plat::Platform& p = plat::state();
    if (p.fails("MakeProcInstance") || !proc || instance != p.instance) return nullptr;
    return proc;
}

void FreeProcInstance(FARPROC) {}

FARPROC GetProcAddress(HMODULE, LPCSTR) { return nullptr; }

int GetSystemMetrics(int index) {
    plat::Platform& p = plat::state();
    switch (index) {
    case SM_CXSCREEN: return p.screen.width();
    case SM_CYSCREEN: return p.screen.height();
    default: return 0;
    }
}
