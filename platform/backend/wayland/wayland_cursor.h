// The pointer's picture over the saver's surfaces: hidden, or the theme's arrow (wayland-cursor,
// the user's XCURSOR_THEME and XCURSOR_SIZE). Wayland sets it anew at every entry.
#pragma once

#include <wayland-client.h>
#include <wayland-cursor.h>

#include <cstdint>

#include "backend/wayland/wl_handle.h"

namespace plat {

class WaylandCursor {
public:
    WaylandCursor(wl_compositor* compositor, wl_shm* shm);
    // Sets the picture for the pointer that entered with `serial`.
    void apply(wl_pointer* pointer, std::uint32_t serial, bool visible);

private:
    WlHandle<wl_cursor_theme> theme_;
    WlHandle<wl_surface> surface_;
    wl_cursor_image* arrow_ = nullptr;  // the theme's
};

}  // namespace plat
