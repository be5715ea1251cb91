#include "saver_watch.h"

#include <unistd.h>

#include <algorithm>

#include "channel/guard_channel.h"
#include "supervision.h"

namespace guardian {

using plat::guard::Kind;
using plat::guard::Received;

bool SaverWatch::start(const std::filesystem::path& program, unsigned long window, std::pair<int, int> pointer,
                       const std::optional<std::string>& settings, bool again, std::string& why) {
    saver_.reset();
    may_end_ = false;
    std::optional<SaverChild> started = SaverChild::start(program, window, pointer, settings, again, why);
    if (!started) return false;
    saver_.emplace(std::move(*started));
    channel_open_ = true;
    last_sign_ = Clock::now();
    signs_ = 0;
    last_beat_.reset();
    return true;
}

bool SaverWatch::take_channel(bool& captured) {
    while (saver_ && channel_open_) {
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
        if (m.kind == Kind::MayEnd) may_end_ = true;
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

Clock::duration SaverWatch::stop_after_fault() {
    if (saver_) {
        saver_->kill();
        if (Clock::now() - saver_->started() > kHealthy) failures_ = 0;
        saver_.reset();
    }
    channel_open_ = false;
    const auto delay = kBackOff[std::min(failures_, kBackOff.size() - 1)];
    ++failures_;
    return delay;
}

void SaverWatch::end() {
    if (!saver_) return;
    plat::guard::send_message(saver_->channel(), {.kind = Kind::End});
    const auto deadline = Clock::now() + kEndWait;
    while (Clock::now() < deadline && !saver_->ended()) ::usleep(5000);
    saver_.reset();
}

std::optional<SaverChild::Ending> SaverWatch::ended() {
    if (!saver_) return std::nullopt;
    bool captured = false;
    if (!take_channel(captured)) {
        saver_->kill();
        return SaverChild::Ending{false, "sent what no saver sends", std::nullopt};
    }
    return saver_->ended();
}

}  // namespace guardian
