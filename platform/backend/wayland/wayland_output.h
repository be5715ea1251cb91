// One output of the compositor as the saver covers it: where it lies in the desktop's
// logical layout, its covering surface (a lock surface, or an overlay of the layer shell)
// and the two buffers it is drawn into in turn. A buffer is drawn only where the screen
// changed since that buffer was last shown, and nothing is committed when nothing changed.
#pragma once

#include <wayland-client.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "backend/wayland/wayland_globals.h"
#include "backend/wayland/wayland_shm_buffer.h"
#include "backend/wayland/wl_handle.h"
#include "geometry/geometry.h"
#include "geometry/surface.h"

namespace plat {

class WaylandOutput {
public:
    WaylandOutput(std::uint32_t name, wl_output* output, zxdg_output_manager_v1* xdg_outputs);
    // Asks for the logical layout where the output came before the manager that tells it.
    void describe_with(zxdg_output_manager_v1* xdg_outputs);
    WaylandOutput(const WaylandOutput&) = delete;
    WaylandOutput& operator=(const WaylandOutput&) = delete;
    ~WaylandOutput();

    std::uint32_t name() const { return name_; }
    wl_output* output() const { return output_.get(); }
    wl_surface* surface() const { return surface_.get(); }
    // Where it lies in the compositor's logical layout; empty until the compositor said.
    Rect logical() const;
    // The compositor has told all it knows of the output.
    bool described() const { return described_; }

    // Covers the output with a lock surface of the lock, or with an overlay.
    void cover_with_lock(wl_compositor* compositor, ext_session_lock_v1* lock);
    void cover_with_overlay(wl_compositor* compositor, zwlr_layer_shell_v1* shell);
    // The cover's size as the compositor configured it; true once it has.
    bool configured() const { return configured_; }

    // The part `rect` (in the output's coordinates) needs drawing again in every buffer.
    void changed(const Rect& rect);
    // Draws what changed into a buffer the compositor is not reading, from the screen with
    // the output's corner at (x, y), and shows it; when both buffers are being read, what
    // changed waits for a release (the next flush after one).
    void flush(const Surface& screen, int x, int y, wl_shm* shm);
    // Something is still to be shown.
    bool pending() const { return !frame_damage_.empty() || needs_first_frame_; }

private:
    static void xdg_position(void*, zxdg_output_v1*, std::int32_t, std::int32_t);
    static void xdg_size(void*, zxdg_output_v1*, std::int32_t, std::int32_t);
    static void xdg_done(void*, zxdg_output_v1*);
    static void output_geometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                const char*, const char*, std::int32_t);
    static void output_mode(void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t);
    static void output_done(void*, wl_output*);
    static void output_scale(void*, wl_output*, std::int32_t);
    static void lock_configure(void*, ext_session_lock_surface_v1*, std::uint32_t, std::uint32_t, std::uint32_t);
    static void layer_configure(void*, zwlr_layer_surface_v1*, std::uint32_t, std::uint32_t, std::uint32_t);
    static void layer_closed(void*, zwlr_layer_surface_v1*);
    void configure(int width, int height);

    static const wl_output_listener kOutputListener;
    static const zxdg_output_v1_listener kXdgOutputListener;
    static const ext_session_lock_surface_v1_listener kLockSurfaceListener;
    static const zwlr_layer_surface_v1_listener kLayerSurfaceListener;

    std::uint32_t name_;
    WlHandle<wl_output> output_;
    WlHandle<zxdg_output_v1> xdg_output_;
    // From wl_output alone, where there is no xdg-output: its place, its mode and scale.
    int geometry_x_ = 0, geometry_y_ = 0;
    int mode_width_ = 0, mode_height_ = 0, scale_ = 1;
    bool has_logical_ = false;
    Rect logical_{};
    bool described_ = false;

    WlHandle<wl_surface> surface_;
    WlHandle<ext_session_lock_surface_v1> lock_surface_;
    WlHandle<zwlr_layer_surface_v1> layer_surface_;
    bool configured_ = false;
    int width_ = 0, height_ = 0;
    bool needs_first_frame_ = false;

    struct Slot {
        std::unique_ptr<ShmBuffer> buffer;
        std::vector<Rect> stale;  // in the output's coordinates
    };
    std::array<Slot, 2> slots_;
    std::vector<Rect> frame_damage_;  // changed since the last commit, in the output's coordinates
};

}  // namespace plat
