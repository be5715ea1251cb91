// Timer ticks for the queue.
#pragma once

#include <cstdint>
#include <optional>

#include "win.h"

namespace plat {

// The tick of the first timer that is due, if any; its next tick is then one interval on.
bool take_due_timer(MSG& msg, std::uint64_t now);
std::optional<std::uint64_t> next_timer_due();

}  // namespace plat
