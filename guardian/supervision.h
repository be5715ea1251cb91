// What the guardian on X11 and the supervisor on Wayland alike expect of the saver they run,
// and how they start it again after a fault.
#pragma once

#include <array>
#include <chrono>

namespace guardian {

using namespace std::chrono_literals;

inline constexpr auto kPatience = 2s;        // without a sign of life the saver counts as hung
inline constexpr auto kStartPatience = 10s;  // until it has opened the display (a slow machine)
inline constexpr auto kEndWait = 3s;         // for the saver to end when the guardian is ended
inline constexpr auto kHealthy = 2s;         // a saver that ran this long resets the back-off
// A saver that fails once starts again at once; one that keeps failing, ever more slowly.
inline constexpr std::array kBackOff = {0ms, 500ms, 1000ms, 2000ms, 4000ms, 8000ms, 10000ms};

// A wait's timeout for poll(2), until `when`.
inline int milliseconds_until(std::chrono::steady_clock::time_point when, std::chrono::steady_clock::time_point now) {
    if (when <= now) return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(when - now).count());
}

// The signals that end the guardian, and the child's end, read as a file; -1 when they
// cannot be watched.
int watch_signals();

}  // namespace guardian
