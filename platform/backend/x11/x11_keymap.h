// The keyboard in the platform's terms when keys come as X key codes and keysyms, as the
// guardian hands them on: virtual-key codes, and the control characters the classic desktop
// typed for keys that produce no text of their own.
#pragma once

#include <optional>

namespace plat {

// The virtual-key code of a key from its keysym on the first level (unshifted), the keysym
// its keypad digit has (the second level, for the keypad) and its key code, which tells the
// key's place; VK_UNMAPPED for keys the platform has no code for. Letters and digits follow
// the layout, punctuation and letters of other scripts follow the key's place.
unsigned x11_virtual_key(unsigned long base_keysym, unsigned long keypad_keysym, unsigned keycode, bool num_lock);

// The character a key types besides any text: Enter, Tab, Backspace, Esc, and Ctrl with a
// letter or a bracket. None while Alt is held or for other keys.
std::optional<unsigned char> x11_control_character(unsigned long base_keysym, bool ctrl, bool alt);

}  // namespace plat
