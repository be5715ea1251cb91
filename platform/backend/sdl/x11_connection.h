// SDL's own connection to the X server, which the backend uses for everything it asks of
// the server itself (the desktop's picture, the grabs, the waiting), so that the program
// keeps to SDL's connections.
#pragma once

#include <SDL2/SDL_video.h>

#include <memory>

namespace plat {

class X11Connection {
public:
    // SDL tells its connection only through a window: one is made for the asking, never
    // shown, and kept while the connection is used (the server may still report on it).
    // None when SDL runs on another video driver or makes no window.
    static std::unique_ptr<X11Connection> of_sdl();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    void* display() const { return display_; }  // the X11 Display
    int fd() const;

private:
    X11Connection(SDL_Window* probe, void* display) : probe_(probe), display_(display) {}

    SDL_Window* probe_;
    void* display_;
};

}  // namespace plat
