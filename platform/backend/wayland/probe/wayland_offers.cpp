/*
 * Opens a short connection of its own to the compositor, lets the registry announce the globals
 * into a WaylandOffers, and closes it again without binding anything. The listener writes through
 * a pointer to the local result, so it is registered before the round trip that delivers the
 * announcements.
 */
#include "backend/wayland/probe/wayland_offers.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstring>

namespace plat {
namespace {

void global(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
    auto* offers = static_cast<WaylandOffers*>(data);
    if (std::strcmp(interface, "ext_session_lock_manager_v1") == 0) offers->session_lock = true;
    if (std::strcmp(interface, "zwlr_layer_shell_v1") == 0) offers->layer_shell = true;
}
void global_remove(void*, wl_registry*, std::uint32_t) {}
constexpr wl_registry_listener kRegistry{global, global_remove};

}  // namespace

std::optional<WaylandOffers> wayland_offers() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return std::nullopt;
    WaylandOffers offers;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistry, &offers);
    // The compositor announces its globals before it answers the round trip, so both flags are
    // final here; a negative result means the connection failed.
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    if (!answered) return std::nullopt;
    return offers;
}

}  // namespace plat
