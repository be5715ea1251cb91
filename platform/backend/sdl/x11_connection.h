// SDL's own connection to the X server, which the backend uses for everything it asks of
// the server itself (the desktop's picture, the grabs, the waiting), so that the program
// keeps one connection of its own.
#pragma once

namespace plat {

// The X11 Display of SDL's video, started on X11; SDL tells it only through a window, so
// one is made for the asking and never shown. None when that fails.
void* sdl_x11_display();

}  // namespace plat
