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
#include "saver_watch.h"
#include "supervision.h"

namespace guardian {
namespace {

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

    const GuardOptions& options_;
    WaylandCoverKind cover_;
    Protection protection_;
    SaverWatch saver_;
    std::optional<Clock::time_point> restart_at_;
    std::optional<int> exit_code_;
    bool answered_ = false;  // the present saver's leave to end
};

void Supervisor::start_saver(bool again) {
    std::string why;
    protection_.read();
    answered_ = false;
    // No window and no pointer: the compositor holds both.
    if (!saver_.start(options_.program, 0, {0, 0}, protection_.last_reading(), again, why)) failed(why);
}

void Supervisor::failed(const std::string& what) {
    const auto delay = saver_.stop_after_fault();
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
    std::fprintf(stderr, "olvenar: the saver %s; the session stays locked and a new saver starts in %.1f s\n", what.c_str(),
                 std::chrono::duration<double>(delay).count());
    restart_at_ = Clock::now() + delay;
}

void Supervisor::take_signals(int signals) {
    signalfd_siginfo info{};
    bool child = false, quit = false;
    while (::read(signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        if (info.ssi_signo == SIGCHLD) child = true;
        else quit = true;
    }
    if (quit) {
        // Asked to end, the saver gives the lock back, as the X11 guardian opens the screen:
        // the user's own processes may end the saver.
        saver_.end();
        exit_code_ = 0;
        return;
    }
    if (!child) return;
    const auto ending = saver_.ended();
    if (!ending) return;
    if (saver_.may_end() && ending->clean) {
        saver_.forget();
        exit_code_ = 0;
        return;
    }
    // It said why: another locker holds the session, or the compositor gave no lock. A
    // new saver would get no other answer.
    if (ending->exit_code == plat::guard::kCannotLockExit) {
        saver_.forget();
        exit_code_ = 1;
        return;
    }
    failed(ending->how + (saver_.may_end() ? "" : " without leave to end"));
}

void Supervisor::take_channel() {
    bool captured = false;
    if (!saver_.take_channel(captured)) {
        failed("sent what no saver sends");
        return;
    }
    // The saver holds the lock and gives it back only on this answer to its leave to end:
    // the place for the supervisor's own check of the rule of the end.
    if (saver_.may_end() && !answered_) {
        answered_ = true;
        plat::guard::send_message(saver_.saver().channel(), {.kind = plat::guard::Kind::End});
    }
}

void Supervisor::check_times(Clock::time_point now) {
    saver_.take_beats(now);
    if (const auto why = saver_.hung(now)) {
        failed(*why);
        return;
    }
    if (!saver_.running() && restart_at_ && now >= *restart_at_) {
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
        if (saver_.running()) wake = saver_.patience_ends() + 1ms;
        if (restart_at_) wake = wake ? std::min(*wake, *restart_at_) : *restart_at_;
        std::array<pollfd, 2> fds{{{signals, POLLIN, 0}, {saver_.channel(), POLLIN, 0}}};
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
