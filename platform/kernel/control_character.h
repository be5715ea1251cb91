// The control characters the classic desktop typed for keys that make no text of their own,
// in virtual-key codes: one rule for every backend, applied after its key mapping.
#pragma once

#include <optional>

namespace plat {

// Enter (Ctrl: line feed), Tab, Backspace (Ctrl: delete), Esc, and Ctrl with a letter or with
// the keys at the places of [ \ ]. None while Alt is held, and for every other key.
std::optional<unsigned char> control_character(unsigned vk, bool ctrl, bool alt);

}  // namespace plat
