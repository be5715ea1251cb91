/*
 * Borrows SDL's X11 display by way of a hidden window; the object owns and destroys that window,
 * but leaves the display to SDL, so it must go before SDL's video does.
 */
#include "backend/sdl/x11_connection.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace plat {

std::unique_ptr<X11Connection> X11Connection::of_sdl() {
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
    if (!probe) return nullptr;
    SDL_SysWMinfo info;
    // SDL reads this version to learn the structure's layout, so it is set before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(probe, &info) || info.subsystem != SDL_SYSWM_X11) {
        SDL_DestroyWindow(probe);
        return nullptr;
    }
    return std::unique_ptr<X11Connection>(new X11Connection(probe, info.info.x11.display));
}

X11Connection::~X11Connection() { SDL_DestroyWindow(probe_); }

int X11Connection::fd() const { return ConnectionNumber(static_cast<Display*>(display_)); }

}  // namespace plat
