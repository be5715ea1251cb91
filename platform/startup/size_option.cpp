/*
 * Splits the text at its first x and accepts it only if both sides are whole numbers in range:
 * "640x480" gives 640 and 480, while "640x480x2" fails on its leftover "x2".
 */
#include "startup/size_option.h"

#include <charconv>

namespace plat {
namespace {

bool parse_side(std::string_view text, int max_side, int& out) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && out >= 1 && out <= max_side;
}

}  // namespace

std::optional<std::pair<int, int>> parse_size(std::string_view text, int max_side) {
    const auto x = text.find('x');
    int w = 0, h = 0;
    if (x == std::string_view::npos || !parse_side(text.substr(0, x), max_side, w) ||
        !parse_side(text.substr(x + 1), max_side, h))
        return std::nullopt;
    return std::pair{w, h};
}

}  // namespace plat
