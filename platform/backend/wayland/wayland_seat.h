// The seat's keyboard and pointer as the saver hears them: keys through xkbcommon with the
// compositor's repeat, the pointer's motion over the covers in the screen's coordinates, its
// buttons and the wheel's notches, all as the platform's input.
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "backend/backend.h"
#include "backend/wayland/wayland_cursor.h"
#include "backend/wayland/wayland_keys.h"
#include "backend/wayland/wl_handle.h"

namespace plat {

class WaylandSeat {
public:
    // What the seat needs of the display that owns it.
    class Host {
    public:
        // The screen's point of a place on a surface; none when the surface covers nothing.
        virtual std::optional<std::pair<int, int>> screen_point(wl_surface* surface, int x, int y) = 0;
        virtual void input(const InputEvent& event) = 0;
        virtual std::uint64_t now_ms() = 0;

    protected:
        ~Host() = default;
    };

    WaylandSeat(wl_seat* seat, wl_compositor* compositor, wl_shm* shm, Host& host);
    WaylandSeat(const WaylandSeat&) = delete;
    WaylandSeat& operator=(const WaylandSeat&) = delete;

    // Hides or shows the pointer over the covers, now and at every entry.
    void show_pointer(bool visible);
    // A cover is going: the pointer is over none of them.
    void surface_gone(wl_surface* surface);
    // The held key's repeat, once its time has come; when it is next due.
    void repeat_due(std::uint64_t now);
    std::optional<std::uint64_t> next_repeat() const;

private:
    friend struct SeatEvents;
    void key(bool press, std::uint32_t code);
    void entered(std::uint32_t serial, wl_surface* surface, wl_fixed_t sx, wl_fixed_t sy);
    void moved(wl_fixed_t sx, wl_fixed_t sy);
    void capabilities(wl_seat* seat, std::uint32_t caps);

    Host& host_;
    WaylandKeys keys_;
    WaylandCursor cursor_;
    WlHandle<wl_keyboard> keyboard_;
    WlHandle<wl_pointer> pointer_;
    wl_surface* pointer_surface_ = nullptr;
    std::uint32_t enter_serial_ = 0;
    bool pointer_visible_ = true;
    double axis_[2] = {0, 0};
    // Key repeat as the compositor asks for it (wl_keyboard.repeat_info).
    int repeat_rate_ = 25;
    int repeat_delay_ = 600;
    std::optional<std::uint32_t> repeat_key_;
    std::uint64_t next_repeat_ms_ = 0;
    std::vector<InputEvent> scratch_;
};

}  // namespace plat
