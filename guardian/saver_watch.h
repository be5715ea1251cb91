// The saver that the guardian (X11) or the supervisor (Wayland) runs, as both watch it: its
// channel and its heartbeat page, the patience that finds it hung, its leave to end, and the
// back-off before a new saver after a fault.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "saver_child.h"

namespace guardian {

class SaverWatch {
public:
    // Starts a saver (again: after a fault), in place of any before it; false, with why.
    bool start(const std::filesystem::path& program, unsigned long window, std::pair<int, int> pointer,
               const std::optional<std::string>& settings, bool again, std::string& why);
    bool running() const { return saver_.has_value(); }
    // Only while running.
    SaverChild& saver() { return *saver_; }
    int channel() const { return saver_ && channel_open_ ? saver_->channel() : -1; }
    // It said that its own rules let it close.
    bool may_end() const { return may_end_; }

    // What the channel holds now. False when the saver sent what no saver sends; captured
    // is set when it said that the desktop's picture may go.
    bool take_channel(bool& captured);
    // The stamps of its page, read on the watcher's own wakings.
    void take_beats(Clock::time_point now);
    // When its patience runs out, and why it counts as hung once it has.
    Clock::time_point patience_ends() const;
    std::optional<std::string> hung(Clock::time_point now) const;

    // Kills it after a fault; the wait before the next start, ever longer while they keep
    // failing soon.
    Clock::duration stop_after_fault();
    // Asks it to end (the watcher itself is being ended) and waits a little; killed if it
    // is still there.
    void end();
    // Its end once it has come, the channel's last words read first.
    std::optional<SaverChild::Ending> ended();
    void forget() { saver_.reset(); }

private:
    std::optional<SaverChild> saver_;
    bool channel_open_ = false;
    bool may_end_ = false;
    Clock::time_point last_sign_{};
    int signs_ = 0;                               // heartbeats of the present saver
    std::optional<Clock::time_point> last_beat_;  // the last stamp read from its page
    std::size_t failures_ = 0;
};

}  // namespace guardian
