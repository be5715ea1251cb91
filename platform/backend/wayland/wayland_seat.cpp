/*
 * Turns a Wayland seat's keyboard and pointer events into the host's input events. Listeners get
 * the seat back through their data pointer; the devices are made and dropped as the compositor
 * announces capabilities. Surface coordinates go through the host to become screen coordinates,
 * and pointer_surface_ remembers where the pointer is between entry and leave. Key repeat is made
 * here, not by the compositor: a press arms it, and the owner has to sleep no longer than
 * next_repeat() and then call repeat_due() with a time from the same clock as the host's now_ms().
 */
#include "backend/wayland/wayland_seat.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <cmath>

namespace plat {
namespace {

// A wheel's notch, in the surface units of wl_pointer.axis.
constexpr double kAxisPerNotch = 10.0;

}  // namespace

// The listeners, which hand each event to the seat.
struct SeatEvents {
    static WaylandSeat& of(void* data) { return *static_cast<WaylandSeat*>(data); }

    static void keymap(void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
        of(data).keys_.set_keymap(format, fd, size);
    }
    // Keys already held when the focus arrives are not passed on as presses.
    static void key_enter(void*, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {}
    // The release of a held key may never reach this client once the focus is gone, so the repeat
    // ends here or it would run on.
    static void key_leave(void* data, wl_keyboard*, std::uint32_t, wl_surface*) { of(data).repeat_key_.reset(); }
    static void key(void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key, std::uint32_t state) {
        of(data).key(state == WL_KEYBOARD_KEY_STATE_PRESSED, key);
    }
    static void modifiers(void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
                          std::uint32_t locked, std::uint32_t group) {
        of(data).keys_.set_modifiers(depressed, latched, locked, group);
    }
    static void repeat_info(void* data, wl_keyboard*, std::int32_t rate, std::int32_t delay) {
        WaylandSeat& s = of(data);
        // A rate of 0 turns repeating off, and negative values are treated as 0; repeat_due()
        // divides by the rate only after checking that it is positive.
        s.repeat_rate_ = std::max(0, rate);
        s.repeat_delay_ = std::max(0, delay);
        if (rate <= 0) s.repeat_key_.reset();
    }

    static void enter(void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t sx, wl_fixed_t sy) {
        of(data).entered(serial, surface, sx, sy);
    }
    static void leave(void* data, wl_pointer*, std::uint32_t, wl_surface*) { of(data).pointer_surface_ = nullptr; }
    static void motion(void* data, wl_pointer*, std::uint32_t, wl_fixed_t sx, wl_fixed_t sy) { of(data).moved(sx, sy); }
    static void button(void* data, wl_pointer*, std::uint32_t, std::uint32_t, std::uint32_t code, std::uint32_t state) {
        // Any code other than the three below is reported as Side.
        Button b = Button::Side;
        if (code == BTN_LEFT) b = Button::Left;
        else if (code == BTN_RIGHT) b = Button::Right;
        else if (code == BTN_MIDDLE) b = Button::Middle;
        of(data).host_.input(
            {.kind = state == WL_POINTER_BUTTON_STATE_PRESSED ? InputKind::ButtonDown : InputKind::ButtonUp, .button = b});
    }
    // The wheel's turn in notches, each a press and a release of its button.
    static void axis(void* data, wl_pointer*, std::uint32_t, std::uint32_t axis, wl_fixed_t value) {
        WaylandSeat& s = of(data);
        if (axis > WL_POINTER_AXIS_HORIZONTAL_SCROLL) return;
        // The check above keeps the index within the two axes. What is left under a notch stays
        // for the next event: 25 gives two notches and leaves 5, and a further 5 completes a
        // third.
        double& turned = s.axis_[axis];
        turned += wl_fixed_to_double(value);
        const bool vertical = axis == WL_POINTER_AXIS_VERTICAL_SCROLL;
        while (std::fabs(turned) >= kAxisPerNotch) {
            const bool forward = turned > 0;
            turned -= forward ? kAxisPerNotch : -kAxisPerNotch;
            const Button b = vertical ? (forward ? Button::WheelDown : Button::WheelUp) : (forward ? Button::WheelRight : Button::WheelLeft);
            s.host_.input({.kind = InputKind::ButtonDown, .button = b});
            s.host_.input({.kind = InputKind::ButtonUp, .button = b});
        }
    }
    static void frame(void*, wl_pointer*) {}
    static void axis_source(void*, wl_pointer*, std::uint32_t) {}
    static void axis_stop(void* data, wl_pointer*, std::uint32_t, std::uint32_t axis) {
        // The scroll has ended, so its unfinished part of a notch must not count towards the next
        // one.
        if (axis <= WL_POINTER_AXIS_HORIZONTAL_SCROLL) of(data).axis_[axis] = 0;
    }
    static void axis_discrete(void*, wl_pointer*, std::uint32_t, std::int32_t) {}

    static void capabilities(void* data, wl_seat* seat, std::uint32_t caps) { of(data).capabilities(seat, caps); }
    static void name(void*, wl_seat*, const char*) {}

    static constexpr wl_keyboard_listener kKeyboard{keymap, key_enter, key_leave, key, modifiers, repeat_info};
    static constexpr wl_seat_listener kSeat{capabilities, name};
    // The seat is bound at version 5: the events that later versions (and libwayland's newer
    // headers) add never come, and stay empty.
    static wl_pointer_listener pointer_listener() {
        // Handlers not set here stay null, and libwayland aborts on an event whose handler is
        // null, so binding a later version needs its handlers added first.
        wl_pointer_listener l{};
        l.enter = enter;
        l.leave = leave;
        l.motion = motion;
        l.button = button;
        l.axis = axis;
        l.frame = frame;
        l.axis_source = axis_source;
        l.axis_stop = axis_stop;
        l.axis_discrete = axis_discrete;
        return l;
    }
    static const wl_pointer_listener kPointer;
};

const wl_pointer_listener SeatEvents::kPointer = SeatEvents::pointer_listener();

WaylandSeat::WaylandSeat(wl_seat* seat, wl_compositor* compositor, wl_shm* shm, Host& host)
    : host_(host), cursor_(compositor, shm) {
    // libwayland keeps both pointers: the listener has to be static, and the seat must stay at
    // this address while events can arrive.
    wl_seat_add_listener(seat, &SeatEvents::kSeat, this);
}

// Each event carries the full current set, so a missing bit means the device is gone, and one
// already held is kept rather than fetched twice.
void WaylandSeat::capabilities(wl_seat* seat, std::uint32_t caps) {
    if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !keyboard_) {
        keyboard_.reset(wl_seat_get_keyboard(seat));
        wl_keyboard_add_listener(keyboard_.get(), &SeatEvents::kKeyboard, this);
    } else if (!(caps & WL_SEAT_CAPABILITY_KEYBOARD)) {
        keyboard_.reset();
        repeat_key_.reset();
    }
    if ((caps & WL_SEAT_CAPABILITY_POINTER) && !pointer_) {
        pointer_.reset(wl_seat_get_pointer(seat));
        wl_pointer_add_listener(pointer_.get(), &SeatEvents::kPointer, this);
    } else if (!(caps & WL_SEAT_CAPABILITY_POINTER)) {
        pointer_.reset();
        pointer_surface_ = nullptr;
    }
}

// One key can yield several events or none. The latest repeating key pressed takes over the
// repeat, and releasing a different key leaves it running.
void WaylandSeat::key(bool press, std::uint32_t code) {
    scratch_.clear();
    keys_.translate(press, code, scratch_);
    for (const InputEvent& e : scratch_) host_.input(e);
    if (press && repeat_rate_ > 0 && keys_.repeats(code)) {
        repeat_key_ = code;
        next_repeat_ms_ = host_.now_ms() + static_cast<std::uint64_t>(repeat_delay_);
    } else if (!press && repeat_key_ == code) {
        repeat_key_.reset();
    }
}

// Sends at most one repeat per call and counts the next from now, so a late call brings no burst.
// At a rate of 25 the next is due 40 ms on.
void WaylandSeat::repeat_due(std::uint64_t now) {
    if (!repeat_key_ || repeat_rate_ <= 0 || now < next_repeat_ms_) return;
    key(true, *repeat_key_);
    // key() set the delay again; the repeats after the first come at the rate.
    next_repeat_ms_ = now + static_cast<std::uint64_t>(1000 / repeat_rate_);
}

std::optional<std::uint64_t> WaylandSeat::next_repeat() const {
    if (!repeat_key_ || repeat_rate_ <= 0) return std::nullopt;
    return next_repeat_ms_;
}

// The surface is set before moved(), which drops motion without one. The serial is kept because a
// later cursor change has to name this entry.
void WaylandSeat::entered(std::uint32_t serial, wl_surface* surface, wl_fixed_t sx, wl_fixed_t sy) {
    pointer_surface_ = surface;
    enter_serial_ = serial;
    cursor_.apply(pointer_.get(), serial, pointer_visible_);
    moved(sx, sy);
}

// The fraction is cut off, so 12.75 becomes 12. A surface the host cannot place yields no event.
void WaylandSeat::moved(wl_fixed_t sx, wl_fixed_t sy) {
    if (!pointer_surface_) return;
    const auto at = host_.screen_point(pointer_surface_, wl_fixed_to_int(sx), wl_fixed_to_int(sy));
    if (at) host_.input({.kind = InputKind::PointerMove, .x = at->first, .y = at->second});
}

// With the pointer elsewhere the wish is only remembered, and entered() applies it.
void WaylandSeat::show_pointer(bool visible) {
    pointer_visible_ = visible;
    if (pointer_surface_) cursor_.apply(pointer_.get(), enter_serial_, visible);
}

// To be called before the surface is destroyed, so that no dangling pointer is kept or handed to
// the host.
void WaylandSeat::surface_gone(wl_surface* surface) {
    if (pointer_surface_ == surface) pointer_surface_ = nullptr;
}

}  // namespace plat
