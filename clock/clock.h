/* The clock display: the saver window procedure, the clock face and the intro. */
#pragma once

#include "win.h"

LRESULT SCREENSAVERPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void DrawClockTick(HWND window);
WORD RunIntroStep(HWND window);
