// The number in a dialog control's text, as GetDlgItemInt reads it.
#pragma once

#include <optional>
#include <string_view>

namespace plat {

// Blanks, then an optional minus sign when signed, then decimal digits, then blanks: the
// value, if it fits 16 bits (0 to 65535 unsigned, -32768 to 32767 signed). Nothing for any
// other text, the empty one included.
std::optional<int> parse_item_int(std::string_view text, bool is_signed);

}  // namespace plat
