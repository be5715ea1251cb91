/*
 * Turns on SDL's signal handling through its hint, then reads each signal's action without
 * changing it and resets only an ignored one.
 */
#include "backend/sdl/signals.h"

#include <SDL2/SDL_hints.h>

#include <csignal>
#include <initializer_list>

namespace plat {

void let_sdl_take_termination_signals() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
    for (const int signal_number : {SIGINT, SIGTERM}) {
        struct sigaction current{};
        if (sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            std::signal(signal_number, SIG_DFL);
    }
}

}  // namespace plat
