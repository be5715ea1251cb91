// Moving the real pointer makes the display report a motion of its own; the platform has
// already made the move its message, so that report is dropped.
#pragma once

#include <cstdint>
#include <vector>

namespace plat {

class WarpFilter {
public:
    // The pointer was moved to (x, y) at time now (ms).
    void warped(int x, int y, std::uint64_t now);
    // Whether a reported motion to (x, y) is the echo of a move made; it is then forgotten,
    // with every move made before it.
    bool is_echo(int x, int y, std::uint64_t now);

private:
    struct Warp {
        int x;
        int y;
        std::uint64_t at;
    };
    std::vector<Warp> pending_;  // oldest first
};

}  // namespace plat
