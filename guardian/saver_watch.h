// The saver that the guardian (X11) or the supervisor (Wayland) runs, as both watch it: its
// process, its channel and its heartbeat page, and the patience that finds it hung. What
// the watcher then does (the leave to end, the back-off) is for its Decisions.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "base/result.h"
#include "channel/guard_channel.h"
#include "saver_child.h"

namespace guardian {

class SaverWatch {
public:
    // Starts a saver (again: after a fault), in place of any before it.
    plat::Result<void> start(const std::filesystem::path& program, unsigned long window, std::pair<int, int> pointer,
                             const std::optional<std::string>& settings, bool again);
    bool running() const { return saver_.has_value(); }
    // -1 once it has closed its end, or when no saver runs.
    int channel() const { return saver_ && channel_open_ ? saver_->channel() : -1; }
    // The saver leads a process group of its own: a sender in it is the saver.
    bool from_saver(pid_t sender) const;

    // At most `limit` packets of what the channel holds now. False when the saver sent what
    // no saver sends. captured is set when it said that the desktop's picture may go; each
    // leave to end goes to on_leave, and its text is cleared afterwards.
    bool take_channel(int limit, bool& captured, const std::function<void(plat::guard::Message&)>& on_leave);
    // The stamps of its page, read on the watcher's own wakings.
    void take_beats(Clock::time_point now);
    // When its patience runs out, and why it counts as hung once it has.
    Clock::time_point patience_ends() const;
    std::optional<std::string> hung(Clock::time_point now) const;

    // Asks it to end, as it ends when asked (a settings write gives up at once).
    void ask_to_end() const;
    // Its end once it has come, without waiting.
    std::optional<SaverChild::Ending> ended() { return saver_ ? saver_->ended() : std::nullopt; }
    // Kills it after a fault: how long it had run.
    std::chrono::milliseconds kill();
    // Lets it go, killed if it is still there.
    void forget() { saver_.reset(); }

private:
    std::optional<SaverChild> saver_;
    bool channel_open_ = false;
    Clock::time_point last_sign_{};
    int signs_ = 0;                               // heartbeats of the present saver
    std::optional<Clock::time_point> last_beat_;  // the last stamp read from its page
};

}  // namespace guardian
