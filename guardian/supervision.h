// What the guardian on X11 and the supervisor on Wayland alike expect of the saver they run:
// its patience, and the signals that may end them.
#pragma once

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "base/result.h"
#include "decisions.h"

namespace guardian {

using namespace std::chrono_literals;

class SaverWatch;

inline constexpr auto kPatience = 2s;        // without a sign of life the saver counts as hung
inline constexpr auto kStartPatience = 10s;  // until it has opened the display (a slow machine)
inline constexpr auto kEndWait = 3s;         // for the saver to end when the watcher is ended

// A wait's timeout for poll(2), until `when`.
inline int milliseconds_until(std::chrono::steady_clock::time_point when, std::chrono::steady_clock::time_point now) {
    if (when <= now) return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(when - now).count());
}

// The signals that end the watcher, and the child's end, read as a file: each with its
// sender, so that the saver cannot end its own guard.
plat::Result<int> watch_signals();

// Reads that file and asks the decisions what each signal means.
class SignalReader {
public:
    explicit SignalReader(int fd) : fd_(fd) {}
    int fd() const { return fd_; }

    struct Read {
        bool child = false;  // the saver's end may have come
        bool quit = false;   // the watcher is asked to end
    };
    // protection: the switch, read when a signal comes.
    Read read(const SaverWatch& saver, const Decisions& decisions, const std::function<bool()>& protection);
    // Waits for the saver's end, at most kEndWait, the signals read meanwhile.
    void wait_for_end(SaverWatch& saver, const Decisions& decisions, const std::function<bool()>& protection);

private:
    int fd_;
    std::set<std::pair<int, std::string>> told_;  // each ignored signal is told once
};

}  // namespace guardian
