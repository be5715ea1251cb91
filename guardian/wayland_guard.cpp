#include "wayland_guard.h"

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "backend/wayland/probe/wayland_offers.h"
#include "channel/guard_channel.h"
#include "channel/saver_exit.h"
#include "kernel/instance_lock.h"
#include "protection.h"
#include "saver_child.h"
#include "supervision.h"

namespace guardian {
namespace {

using plat::guard::Kind;
using plat::guard::Received;

class Supervisor {
public:
    Supervisor(const GuardOptions& options, WaylandCoverKind cover) : options_(options), cover_(cover), protection_(options.profile_dir) {}

    int run(int signals);

private:
    void start_saver(bool again);
    void take_signals(int signals);
    void take_channel();
    void check_times(Clock::time_point now);
    void failed(const std::string& what);
    void end_on_request();
    Clock::duration patience() const { return signs_ > 0 ? Clock::duration(kPatience) : Clock::duration(kStartPatience); }

    const GuardOptions& options_;
    WaylandCoverKind cover_;
    Protection protection_;
    std::optional<SaverChild> saver_;
    bool channel_open_ = false;
    bool may_end_ = false;
    Clock::time_point last_sign_{};
    int signs_ = 0;
    std::optional<Clock::time_point> last_beat_;
    std::optional<Clock::time_point> restart_at_;
    std::size_t failures_ = 0;
    std::optional<int> exit_code_;
};

void Supervisor::start_saver(bool again) {
    std::string why;
    saver_.reset();
    may_end_ = false;
    protection_.read();
    // No window and no pointer: the compositor holds both.
    std::optional<SaverChild> started = SaverChild::start(options_.program, 0, {0, 0}, protection_.last_reading(), again, why);
    if (!started) {
        failed(why);
        return;
    }
    saver_.emplace(std::move(*started));
    channel_open_ = true;
    last_sign_ = Clock::now();
    signs_ = 0;
    last_beat_.reset();
}

void Supervisor::failed(const std::string& what) {
    if (saver_) {
        saver_->kill();
        if (Clock::now() - saver_->started() > kHealthy) failures_ = 0;
        saver_.reset();
    }
    channel_open_ = false;
    // An overlay goes with its saver: unprotected, a fault ends the saver as on X11. A lock
    // stays with the compositor, which now shows nothing of the session: only a new saver
    // can give it back, with protection on or off.
    if (cover_ == WaylandCoverKind::Overlay) {
        std::fprintf(stderr, "olvenar: the saver %s; the screen is not locked, so the saver ends\n", what.c_str());
        exit_code_ = 1;
        return;
    }
    if (!plat::wayland_offers()) {
        std::fprintf(stderr, "olvenar: the saver %s, and the Wayland compositor is gone\n", what.c_str());
        exit_code_ = 1;
        return;
    }
    const auto delay = kBackOff[std::min(failures_, kBackOff.size() - 1)];
    ++failures_;
    std::fprintf(stderr, "olvenar: the saver %s; the session stays locked and a new saver starts in %.1f s\n", what.c_str(),
                 std::chrono::duration<double>(delay).count());
    restart_at_ = Clock::now() + delay;
}

void Supervisor::end_on_request() {
    if (!saver_) {
        exit_code_ = 0;
        return;
    }
    // Asked to end, the saver gives the lock back, as the X11 guardian opens the screen: the
    // user's own processes may end the saver.
    plat::guard::send_message(saver_->channel(), {.kind = Kind::End});
    const auto deadline = Clock::now() + kEndWait;
    while (Clock::now() < deadline && !saver_->ended()) ::usleep(5000);
    saver_.reset();
    exit_code_ = 0;
}

void Supervisor::take_signals(int signals) {
    signalfd_siginfo info{};
    bool child = false, quit = false;
    while (::read(signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        if (info.ssi_signo == SIGCHLD) child = true;
        else quit = true;
    }
    if (quit) {
        end_on_request();
        return;
    }
    if (!child || !saver_) return;
    take_channel();
    const auto ending = saver_->ended();
    if (!ending) return;
    if (may_end_ && ending->clean) {
        saver_.reset();
        exit_code_ = 0;
        return;
    }
    // It said why: another locker holds the session, or the compositor gave no lock. A
    // new saver would get no other answer.
    if (ending->exit_code == plat::guard::kCannotLockExit) {
        saver_.reset();
        exit_code_ = 1;
        return;
    }
    failed(ending->how + (may_end_ ? "" : " without leave to end"));
}

void Supervisor::take_channel() {
    while (saver_ && channel_open_) {
        plat::guard::Message m;
        const Received got = plat::guard::receive_from_saver(saver_->channel(), m);
        if (got == Received::Nothing) return;
        if (got == Received::Closed) {
            channel_open_ = false;
            return;
        }
        if (got == Received::Malformed) {
            failed("sent what no saver sends");
            return;
        }
        last_sign_ = Clock::now();
        if (m.kind == Kind::Heartbeat) ++signs_;
        if (m.kind == Kind::MayEnd) may_end_ = true;
    }
}

void Supervisor::check_times(Clock::time_point now) {
    if (saver_) {
        if (const auto beat = saver_->last_beat(); beat && beat != last_beat_) {
            last_beat_ = beat;
            ++signs_;
            last_sign_ = std::max(last_sign_, std::min(*beat, now));
        }
        if (now - last_sign_ > patience()) {
            failed(signs_ > 0 ? "gave no sign of life for 2 s and was killed" : "did not start within 10 s and was killed");
            return;
        }
    }
    if (!saver_ && restart_at_ && now >= *restart_at_) {
        restart_at_.reset();
        start_saver(true);
    }
}

int Supervisor::run(int signals) {
    protection_.read();
    start_saver(false);
    while (!exit_code_) {
        check_times(Clock::now());
        if (exit_code_) break;
        std::optional<Clock::time_point> wake;
        if (saver_) wake = last_sign_ + patience() + 1ms;
        if (restart_at_) wake = wake ? std::min(*wake, *restart_at_) : *restart_at_;
        std::array<pollfd, 2> fds{{{signals, POLLIN, 0}, {-1, POLLIN, 0}}};
        if (saver_ && channel_open_) fds[1].fd = saver_->channel();
        ::poll(fds.data(), fds.size(), wake ? milliseconds_until(*wake, Clock::now()) : -1);
        if (fds[0].revents) take_signals(signals);
        if (exit_code_) break;
        if (fds[1].revents) take_channel();
    }
    return *exit_code_;
}

}  // namespace

int supervise_wayland(const GuardOptions& options, WaylandCoverKind cover) {
    const plat::InstanceLock lock(options.instance_lock);
    if (lock.other_running()) return 0;
    const int signals = watch_signals();
    if (signals < 0) {
        std::fprintf(stderr, "olvenar: cannot watch for signals; the saver does not start\n");
        return 1;
    }
    if (cover == WaylandCoverKind::Overlay) ::setenv("OLVENAR_WAYLAND_OVERLAY", "1", 1);
    Supervisor supervisor(options, cover);
    const int code = supervisor.run(signals);
    ::close(signals);
    return code;
}

}  // namespace guardian
