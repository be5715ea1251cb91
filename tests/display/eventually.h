// Waiting for what another process (the X server, the saver) does in its own time.
#pragma once

#include <chrono>
#include <thread>

namespace display_test {

template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    for (;;) {
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace display_test
