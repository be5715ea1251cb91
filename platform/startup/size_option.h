// A size given as WxH on a command line or in the environment.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

namespace plat {

// Width and height, each from 1 to max_side; nothing for any other text.
std::optional<std::pair<int, int>> parse_size(std::string_view text, int max_side);

}  // namespace plat
