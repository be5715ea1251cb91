// Which ways of covering the screen a Wayland compositor offers to other programs, asked
// of its globals without drawing anything: the supervising process decides by it.
#pragma once

#include <optional>

namespace plat {

struct WaylandOffers {
    bool session_lock = false;  // ext_session_lock_manager_v1
    bool layer_shell = false;   // zwlr_layer_shell_v1
};

// None when the compositor (WAYLAND_DISPLAY) cannot be reached.
std::optional<WaylandOffers> wayland_offers();

}  // namespace plat
