// The screen changing its size while the program runs: in hack mode the framework resizes
// the window that is the screen.
#pragma once

namespace plat {

// Gives the screen and the desktop beneath the windows the new size, keeping what they
// show where both sizes overlap, and makes every top-level window that covered the whole
// screen cover it again (it gets WM_SIZE and repaints).
void resize_screen(int width, int height);

}  // namespace plat
