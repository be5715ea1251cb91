// The keyboard in the platform's terms when keys come as X key codes and keysyms: virtual-key
// codes (kernel/control_character.h gives the control characters they type).
#pragma once

#include <bitset>
#include <optional>
#include <vector>

#include "backend/backend.h"

namespace plat {

// The virtual-key code of a key from its keysym on the first level (unshifted), the keysym
// its keypad digit has (the second level, for the keypad) and its key code, which tells the
// key's place; VK_UNMAPPED for keys the platform has no code for. Letters and digits follow
// the layout, punctuation and letters of other scripts follow the key's place.
unsigned x11_virtual_key(unsigned long base_keysym, unsigned long keypad_keysym, unsigned keycode, bool num_lock);

// One key as X names it, with the modifiers held.
struct KeysymKey {
    unsigned long base = 0;    // its keysym on the first level
    unsigned long keypad = 0;  // on the second (the keypad's digits)
    unsigned keycode = 0;      // the kernel's key number plus 8
    bool ctrl = false;
    bool alt = false;          // the Alt modifier
    bool num_lock = false;
};

// Which keys are down: a press of a key that is down is the keyboard's repeat.
using KeysDown = std::bitset<256>;

// The key message of a press or release, and a press's control character, appended to out.
// When the press may type text of its own besides (not with Ctrl, nor after a control
// character): the Alt that the text carries (Alt with Ctrl is AltGr: plain text).
std::optional<bool> x11_key_events(bool press, const KeysymKey& key, KeysDown& down, std::vector<InputEvent>& out);

}  // namespace plat
