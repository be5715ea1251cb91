// The keyboard in the platform's terms when keys come as X key codes and keysyms: virtual-key
// codes (kernel/control_character.h gives the control characters they type).
#pragma once

namespace plat {

// The virtual-key code of a key from its keysym on the first level (unshifted), the keysym
// its keypad digit has (the second level, for the keypad) and its key code, which tells the
// key's place; VK_UNMAPPED for keys the platform has no code for. Letters and digits follow
// the layout, punctuation and letters of other scripts follow the key's place.
unsigned x11_virtual_key(unsigned long base_keysym, unsigned long keypad_keysym, unsigned keycode, bool num_lock);

}  // namespace plat
