/* The intro transitions. */
#include "clock/clock.h"

WORD RunIntroStep(HWND)
{
    return 0;
}
