/* Configure mode. */
#include "config/config.h"

int RunConfigureDialog(HINSTANCE, int)
{
    return 1;
}
