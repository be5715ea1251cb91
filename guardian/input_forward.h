// The user's input on its way to the saver, at a bounded rate: motions are joined into the
// last one, and past a burst the excess of a flood is dropped, so that no flood can grow
// memory here or in the saver, or keep either from its other work.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <optional>

#include "channel/guard_channel.h"

namespace guardian {

class InputForward {
public:
    // Takes a key, button or motion event of the grabs.
    void take(const XEvent& event, std::chrono::steady_clock::time_point now);
    // Sends what was taken to the saver's channel; a motion goes last, once.
    void flush(int channel);
    // Forgets what a saver that ended did not get.
    void reset();

private:
    bool spend(std::chrono::steady_clock::time_point now);

    std::optional<plat::guard::Message> motion_;
    plat::guard::Message queue_[64];
    int queued_ = 0;
    double tokens_ = kBurst;
    std::chrono::steady_clock::time_point filled_{};

    static constexpr double kBurst = 64;      // events at once
    static constexpr double kPerSecond = 400;  // and this many a second after that
};

}  // namespace guardian
