// Keys from wl_keyboard turned into the platform's input: the keymap the compositor sends,
// read with xkbcommon, the key messages mapped over X keysyms and key codes as the X11 saver
// maps them (xkbcommon's keysyms and key codes are X's), and the characters typed as the
// layout and the locale's compose table (dead keys, the Compose key) make them.
#pragma once

#include <wayland-client.h>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <vector>

#include "backend/backend.h"
#include "backend/wayland/wl_handle.h"
#include "backend/x11/x11_keymap.h"

namespace plat {

class WaylandKeys {
public:
    WaylandKeys();

    // wl_keyboard.keymap: the compositor's map, in the fd it hands over (closed here).
    void set_keymap(std::uint32_t format, int fd, std::uint32_t size);
    // wl_keyboard.modifiers.
    void set_modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked, std::uint32_t group);
    // The events for one press or release of the evdev key code `key`, appended to out.
    void translate(bool press, std::uint32_t key, std::vector<InputEvent>& out);
    // Whether holding the key repeats it.
    bool repeats(std::uint32_t key) const;
    bool ready() const { return state_ != nullptr; }

private:
    void typed_text(std::uint32_t keycode, bool alt, std::vector<InputEvent>& out);

    WlHandle<xkb_context> context_;
    WlHandle<xkb_keymap> keymap_;
    WlHandle<xkb_state> state_;
    WlHandle<xkb_compose_table> compose_table_;
    WlHandle<xkb_compose_state> compose_;
    KeysDown down_;
};

}  // namespace plat
