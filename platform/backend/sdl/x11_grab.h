// The saver holds the keyboard and the pointer while it runs, so that no other program
// receives what is typed or clicked to end it.
#pragma once

#include <SDL2/SDL_video.h>

namespace plat {

class InputGrab {
public:
    // Grabs both for the window; on X11 waits a moment while another program holds them,
    // and says on stderr what could not be grabbed.
    explicit InputGrab(SDL_Window* window);
    ~InputGrab();
    InputGrab(const InputGrab&) = delete;
    InputGrab& operator=(const InputGrab&) = delete;

    // Takes the grabs again: SDL lets them go whenever its window loses the focus.
    void renew();

private:
    SDL_Window* window_;
    void* display_ = nullptr;  // the X11 Display of SDL's connection
    unsigned long xwindow_ = 0;
};

}  // namespace plat
