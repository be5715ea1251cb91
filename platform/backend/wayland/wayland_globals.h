// The connection to the compositor and the globals the saver binds: the compositor, shared
// memory, the seat, the ways to cover the screen (the session lock, the layer shell), the
// outputs' logical layout (xdg-output) and the copy of their pictures (screencopy).
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "backend/wayland/wl_handle.h"

namespace plat {

struct WaylandGlobals {
    WlHandle<wl_display> display;
    WlHandle<wl_registry> registry;
    WlHandle<wl_compositor> compositor;
    WlHandle<wl_shm> shm;
    WlHandle<wl_seat> seat;
    WlHandle<ext_session_lock_manager_v1> lock_manager;
    WlHandle<zwlr_layer_shell_v1> layer_shell;
    WlHandle<zxdg_output_manager_v1> xdg_outputs;
    WlHandle<zwlr_screencopy_manager_v1> screencopy;

    // Outputs as they come and go, by their global's name; the added output is the caller's.
    std::function<void(std::uint32_t name, wl_output* output)> output_added;
    std::function<void(std::uint32_t name)> output_removed;

    // Connects and binds; none when the compositor cannot be reached or lacks the basics.
    static std::unique_ptr<WaylandGlobals> connect();
};

}  // namespace plat
