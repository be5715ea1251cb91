/*
 * Opens real SDL windows that each show a part of the platform's screen, and copies changed pixels
 * into them. A window's place holds two rectangles: desktop is where it sits on the real display,
 * and shows is the part of the screen drawn in it. open decides once how pixels travel: through
 * the shared X11 screen if that suits the window, otherwise through SDL's window surface. show and
 * refresh then follow that choice by testing shared_.
 */
#include "backend/sdl/real_window.h"

#include <SDL2/SDL_hints.h>
#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_syswm.h>

#include <vector>

#include "backend/sdl/x11_active_window.h"
#include "kernel/product.h"

namespace plat {
namespace {

Uint32 window_flags(WindowRole role, bool topmost, bool x11) {
    // Created hidden, so that open can set the owner and the icon before the window appears.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    switch (role) {
    case WindowRole::Saver:
        flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR;
        // Without X11 no window may place itself: the compositor gives it one monitor.
        if (!x11) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        break;
    // Gets no extra flags, so the window manager frames it like an ordinary window.
    case WindowRole::Trial:
        break;
    case WindowRole::TopLevel:
        // The platform draws the window's own frame and caption.
        flags |= SDL_WINDOW_BORDERLESS;
        if (topmost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
        break;
    }
    return flags;
}

void set_icon(SDL_Window* window, const WindowIcon& icon) {
    // The pixel count has to match the size exactly, since SDL would read width * height pixels
    // whatever the vector holds. An empty icon leaves the window without one.
    if (icon.argb.size() != static_cast<std::size_t>(icon.width) * icon.height || icon.argb.empty()) return;
    // SDL only reads the pixels.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(icon.argb.data()), icon.width,
                                                              icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    SDL_SetWindowIcon(window, surface);
    // SDL_SetWindowIcon makes its own copy, so the surface can go at once. Freeing it leaves the
    // pixels alone, as they belong to the icon.
    SDL_FreeSurface(surface);
}

}  // namespace

std::unique_ptr<RealWindow> RealWindow::open(WindowRole role, const WindowPlace& place, bool topmost,
                                             const WindowIcon& icon, bool x11, SharedScreen* shared,
                                             unsigned long transient_for) {
    // Past the window manager, one window may cover the union of all monitors and stay above
    // everything; only the saver goes there.
    const bool override_redirect = role == WindowRole::Saver && x11;
    // SDL reads this hint while it creates a window, and it holds for the whole process. It is
    // reset right after, or later windows would bypass the window manager too.
    if (override_redirect) SDL_SetHint(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT, "1");
    const Rect& d = place.desktop;
    SDL_Window* window = SDL_CreateWindow(std::string(product().title).c_str(), d.left, d.top, d.width(), d.height(), window_flags(role, topmost, x11));
    if (override_redirect) SDL_ResetHint(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT);
    if (!window) return nullptr;

    // From here the RealWindow owns the SDL window, and its destructor destroys it.
    std::unique_ptr<RealWindow> real(new RealWindow(window, place));
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo fails unless the version is filled in first.
    SDL_VERSION(&info.version);
    if (shared && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 && shared->suits(info.info.x11.window)) {
        // The two are set together: put needs the X11 window id whenever shared_ is used. The
        // window does not own the shared screen.
        real->shared_ = shared;
        real->xwindow_ = info.info.x11.window;
    }
    if (transient_for && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        x11_set_transient_for(info.info.x11.display, info.info.x11.window, transient_for);
    set_icon(window, icon);
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
    // A window past the window manager is not given the keyboard focus by it, so the saver takes
    // the focus itself.
    if (role == WindowRole::Saver) {
        SDL_SetWindowInputFocus(window);
        real->hold_.emplace(window);
    }
    // The pointer's visibility applies to windows made before; this one takes it up now.
    SDL_SetCursor(nullptr);
    return real;
}

RealWindow::~RealWindow() {
    // hold_ was made from the window and has to go first. Left to the members' own destruction, it
    // would go only after the window was destroyed.
    hold_.reset();
    SDL_DestroyWindow(window_);
}

void RealWindow::move(const WindowPlace& place) {
    // Compared before place_ is overwritten; a plain move then skips the resize.
    const bool resized = place.desktop.width() != place_.desktop.width() || place.desktop.height() != place_.desktop.height();
    place_ = place;
    SDL_SetWindowPosition(window_, place.desktop.left, place.desktop.top);
    if (resized) SDL_SetWindowSize(window_, place.desktop.width(), place.desktop.height());
}

void RealWindow::refresh() {
    if (!shared_) {
        // The window surface still holds the pixels of earlier show calls, so pushing it out again
        // is enough.
        SDL_UpdateWindowSurface(window_);
        return;
    }
    const Rect& shows = place_.shows;
    shared_->put(xwindow_, shows, 0, 0);
    shared_->sync();
}

void RealWindow::show(const Surface& screen, std::span<const Rect> changed) {
    const Rect& shows = place_.shows;
    if (shared_) {
        for (const Rect& c : changed) {
            // Clipped to the part shown and to the screen, then shifted to window coordinates:
            // with shows.left at 800, a change starting at 810 is put at x = 10.
            const Rect r = intersect(intersect(c, shows), screen.bounds());
            if (!r.empty()) shared_->put(xwindow_, r, r.left - shows.left, r.top - shows.top);
        }
        return;
    }
    // Asked for on each call, because a resize makes an earlier window surface invalid.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    // The window's real size may differ from shows. This puts the surface's area in screen
    // coordinates, so that clipping to it keeps the writes below inside the surface.
    const Rect visible = intersect(shows, Rect{0, 0, surface->w, surface->h}.offset(shows.left, shows.top));
    std::vector<SDL_Rect> rects;
    rects.reserve(changed.size());
    for (const Rect& c : changed) {
        const Rect r = intersect(intersect(c, visible), screen.bounds());
        if (r.empty()) continue;
        const int x = r.left - shows.left;
        const int y = r.top - shows.top;
        // Rows are stepped by pitch, which is in bytes and may be more than width times pixel
        // size.
        auto* dst = static_cast<Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch +
                    static_cast<std::ptrdiff_t>(x) * surface->format->BytesPerPixel;
        // Converts as it copies, because the display's pixel format need not be the screen's
        // 32-bit one.
        SDL_ConvertPixels(r.width(), r.height(), SDL_PIXELFORMAT_XRGB8888, screen.row(r.top) + r.left,
                          screen.width() * 4, surface->format->format, dst, surface->pitch);
        rects.push_back({x, y, r.width(), r.height()});
    }
    // All rectangles go out in one update, and none is made when nothing visible changed.
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

}  // namespace plat
