/*
 * Connects to the compositor and sorts the globals it announces into the handles of WaylandGlobals
 * by interface name. Handles whose interface is not announced stay empty, so users test them
 * first. Outputs are not kept here but passed on through the two callbacks.
 */
#include "backend/wayland/wayland_globals.h"

#include <algorithm>
#include <cstring>

namespace plat {
namespace {

// Binds at the lower of the two versions: asking for more than is offered is a protocol error, and
// more than wanted could bring events the listeners do not handle. Offered 7 and wanted 5 binds 5.
template <class T>
T* bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface, std::uint32_t offered, std::uint32_t wanted) {
    return static_cast<T*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
    auto& g = *static_cast<WaylandGlobals*>(data);
    const auto is = [interface](const wl_interface& i) { return std::strcmp(interface, i.name) == 0; };
    if (is(wl_compositor_interface)) g.compositor.reset(bind<wl_compositor>(registry, name, wl_compositor_interface, version, 4));
    else if (is(wl_shm_interface)) g.shm.reset(bind<wl_shm>(registry, name, wl_shm_interface, version, 1));
    // The first seat: a lock takes input from every seat, the saver listens to one.
    else if (is(wl_seat_interface) && !g.seat) g.seat.reset(bind<wl_seat>(registry, name, wl_seat_interface, version, 5));
    else if (is(ext_session_lock_manager_v1_interface))
        g.lock_manager.reset(bind<ext_session_lock_manager_v1>(registry, name, ext_session_lock_manager_v1_interface, version, 1));
    else if (is(zwlr_layer_shell_v1_interface))
        g.layer_shell.reset(bind<zwlr_layer_shell_v1>(registry, name, zwlr_layer_shell_v1_interface, version, 1));
    else if (is(zxdg_output_manager_v1_interface))
        g.xdg_outputs.reset(bind<zxdg_output_manager_v1>(registry, name, zxdg_output_manager_v1_interface, version, 3));
    else if (is(zwlr_screencopy_manager_v1_interface))
        g.screencopy.reset(bind<zwlr_screencopy_manager_v1>(registry, name, zwlr_screencopy_manager_v1_interface, version, 3));
    else if (is(wl_output_interface) && g.output_added)
        g.output_added(name, bind<wl_output>(registry, name, wl_output_interface, version, 2));
}

// Runs for whatever global goes, so output_removed must cope with names that were never an
// output's.
void global_remove(void* data, wl_registry*, std::uint32_t name) {
    auto& g = *static_cast<WaylandGlobals*>(data);
    if (g.output_removed) g.output_removed(name);
}

constexpr wl_registry_listener kRegistry{global, global_remove};

}  // namespace

std::unique_ptr<WaylandGlobals> WaylandGlobals::connect() {
    auto g = std::make_unique<WaylandGlobals>();
    g->display.reset(wl_display_connect(nullptr));
    if (!g->display) return nullptr;
    g->registry.reset(wl_display_get_registry(g->display.get()));
    // Nothing is dispatched here: the handles fill only when the caller dispatches events, and
    // output_added must be set before that, or the outputs announced are passed over. The listener
    // keeps this object's address, so the object must stay where it is.
    wl_registry_add_listener(g->registry.get(), &kRegistry, g.get());
    return g;
}

}  // namespace plat
