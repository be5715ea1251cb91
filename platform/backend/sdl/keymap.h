// The keyboard of the real display in the platform's terms: virtual-key codes, and the
// control characters the classic desktop typed for keys that produce no text of their own.
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <optional>

namespace plat {

// The virtual-key code of a key; VK_UNMAPPED for keys the platform has no code for. Letters
// and digits follow the layout (the key's symbol), punctuation follows the key's place.
unsigned virtual_key(SDL_Keycode key, SDL_Scancode place, bool num_lock);

// The character a key types besides any text: Enter, Tab, Backspace, Esc, and Ctrl with a
// letter or a bracket. None while Alt is held or for other keys.
std::optional<unsigned char> control_character(SDL_Keycode key, bool ctrl, bool alt);

}  // namespace plat
