// Owning handles for libwayland's proxies and xkbcommon's objects: each is destroyed with
// the request or call its protocol names, once, when its handle goes.
#pragma once

#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>

#include "backend/wayland/wayland_protocols.h"

namespace plat {

// How each kind of object the saver owns is destroyed; the protocols' own destructors are
// inline functions of their headers.
template <class T>
struct WlDestroy;

#define PLAT_WL_DESTROYED_BY(T, destroy)                     \
    template <>                                              \
    struct WlDestroy<T> {                                    \
        void operator()(T* object) const { destroy(object); } \
    };
PLAT_WL_DESTROYED_BY(wl_display, wl_display_disconnect)
PLAT_WL_DESTROYED_BY(wl_registry, wl_registry_destroy)
PLAT_WL_DESTROYED_BY(wl_compositor, wl_compositor_destroy)
PLAT_WL_DESTROYED_BY(wl_shm, wl_shm_destroy)
PLAT_WL_DESTROYED_BY(wl_seat, wl_seat_destroy)
PLAT_WL_DESTROYED_BY(wl_output, wl_output_destroy)
PLAT_WL_DESTROYED_BY(wl_surface, wl_surface_destroy)
PLAT_WL_DESTROYED_BY(wl_buffer, wl_buffer_destroy)
PLAT_WL_DESTROYED_BY(wl_keyboard, wl_keyboard_destroy)
PLAT_WL_DESTROYED_BY(wl_pointer, wl_pointer_destroy)
PLAT_WL_DESTROYED_BY(wl_cursor_theme, wl_cursor_theme_destroy)
PLAT_WL_DESTROYED_BY(ext_session_lock_manager_v1, ext_session_lock_manager_v1_destroy)
PLAT_WL_DESTROYED_BY(ext_session_lock_surface_v1, ext_session_lock_surface_v1_destroy)
PLAT_WL_DESTROYED_BY(zwlr_layer_shell_v1, zwlr_layer_shell_v1_destroy)
PLAT_WL_DESTROYED_BY(zwlr_layer_surface_v1, zwlr_layer_surface_v1_destroy)
PLAT_WL_DESTROYED_BY(zxdg_output_manager_v1, zxdg_output_manager_v1_destroy)
PLAT_WL_DESTROYED_BY(zxdg_output_v1, zxdg_output_v1_destroy)
PLAT_WL_DESTROYED_BY(zwlr_screencopy_manager_v1, zwlr_screencopy_manager_v1_destroy)
PLAT_WL_DESTROYED_BY(zwlr_screencopy_frame_v1, zwlr_screencopy_frame_v1_destroy)
PLAT_WL_DESTROYED_BY(xkb_context, xkb_context_unref)
PLAT_WL_DESTROYED_BY(xkb_keymap, xkb_keymap_unref)
PLAT_WL_DESTROYED_BY(xkb_state, xkb_state_unref)
PLAT_WL_DESTROYED_BY(xkb_compose_table, xkb_compose_table_unref)
PLAT_WL_DESTROYED_BY(xkb_compose_state, xkb_compose_state_unref)
#undef PLAT_WL_DESTROYED_BY

// WlHandle<wl_surface>: a wl_surface that is destroyed with its handle.
template <class T>
using WlHandle = std::unique_ptr<T, WlDestroy<T>>;

}  // namespace plat
