#include "backend/sdl/x11_connection.h"

#include <SDL2/SDL_syswm.h>

namespace plat {

void* sdl_x11_display() {
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
    if (!probe) return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    void* display = nullptr;
    if (SDL_GetWindowWMInfo(probe, &info) && info.subsystem == SDL_SYSWM_X11) display = info.info.x11.display;
    SDL_DestroyWindow(probe);
    return display;
}

}  // namespace plat
