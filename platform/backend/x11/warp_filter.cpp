#include "backend/x11/warp_filter.h"

#include <algorithm>

namespace plat {
namespace {

// A move the display has not echoed by then never will be (it moved nothing).
constexpr std::uint64_t kEchoWithinMs = 1000;

}  // namespace

void WarpFilter::warped(int x, int y, std::uint64_t now) { pending_.push_back({x, y, now}); }

bool WarpFilter::is_echo(int x, int y, std::uint64_t now) {
    std::erase_if(pending_, [now](const Warp& w) { return now - w.at > kEchoWithinMs; });
    const auto hit = std::find_if(pending_.begin(), pending_.end(), [x, y](const Warp& w) { return w.x == x && w.y == y; });
    if (hit == pending_.end()) return false;
    pending_.erase(pending_.begin(), hit + 1);
    return true;
}

}  // namespace plat
