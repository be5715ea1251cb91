#include "saver_watch.h"

#include <unistd.h>

#include <algorithm>

#include "supervision.h"

namespace guardian {

using plat::guard::Kind;
using plat::guard::Received;

plat::Result<void> SaverWatch::start(const std::filesystem::path& program, unsigned long window,
                                     std::pair<int, int> pointer, const std::optional<std::string>& settings,
                                     bool again) {
    saver_.reset();
    channel_open_ = false;
    plat::Result<SaverChild> started = SaverChild::start(program, window, pointer, settings, again);
    if (!started) return started.error();
    saver_.emplace(std::move(started).value());
    channel_open_ = true;
    last_sign_ = Clock::now();
    signs_ = 0;
    last_beat_.reset();
    return {};
}

bool SaverWatch::from_saver(pid_t sender) const {
    return saver_ && sender > 0 && (sender == saver_->pid() || ::getpgid(sender) == saver_->pid());
}

bool SaverWatch::take_channel(int limit, bool& captured,
                              const std::function<void(plat::guard::Message&)>& on_leave) {
    for (int i = 0; i < limit && saver_ && channel_open_; ++i) {
        plat::guard::Message m;
        const Received got = plat::guard::receive_from_saver(saver_->channel(), m);
        if (got == Received::Nothing) return true;
        if (got == Received::Closed) {
            // It is ending: its exit says how.
            channel_open_ = false;
            return true;
        }
        if (got == Received::Malformed) return false;
        last_sign_ = Clock::now();
        if (m.kind == Kind::Heartbeat) ++signs_;
        if (m.kind == Kind::Captured) captured = true;
        if (m.kind == Kind::MayEnd || m.kind == Kind::MayEndTyped) on_leave(m);
        plat::guard::clear(m);
    }
    return true;
}

void SaverWatch::take_beats(Clock::time_point now) {
    if (!saver_) return;
    const auto beat = saver_->last_beat();
    if (!beat || beat == last_beat_) return;
    last_beat_ = beat;
    ++signs_;
    // A stamp from the future (a clock it cannot have) counts as now.
    last_sign_ = std::max(last_sign_, std::min(*beat, now));
}

// Heartbeats come from the saver's waits, the first once it has opened the display.
Clock::time_point SaverWatch::patience_ends() const {
    return last_sign_ + (signs_ > 0 ? Clock::duration(kPatience) : Clock::duration(kStartPatience));
}

std::optional<std::string> SaverWatch::hung(Clock::time_point now) const {
    if (!saver_ || now <= patience_ends()) return std::nullopt;
    return signs_ > 0 ? "gave no sign of life for 2 s and was killed" : "did not start within 10 s and was killed";
}

void SaverWatch::ask_to_end() const {
    if (saver_) plat::guard::send_message(saver_->channel(), {.kind = Kind::End});
}

std::chrono::milliseconds SaverWatch::kill() {
    std::chrono::milliseconds ran_for{0};
    if (saver_) {
        saver_->kill();
        ran_for = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - saver_->started());
        saver_.reset();
    }
    channel_open_ = false;
    return ran_for;
}

}  // namespace guardian
