/* Password protection. */
#pragma once

#include "win.h"

int AskPasswordToClose(HWND window);
