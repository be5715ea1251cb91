// The system metrics the program asks for: the screen's size.
#include "gdi/gdi_state.h"
#include "win.h"

int GetSystemMetrics(int index) {
    const plat::Surface& screen = plat::gdi().screen;
    switch (index) {
    case SM_CXSCREEN: return screen.width();
    case SM_CYSCREEN: return screen.height();
    default: return 0;
    }
}
