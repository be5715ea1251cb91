#include "wayland_guard.h"

#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "backend/wayland/probe/wayland_offers.h"
#include "channel/guard_channel.h"
#include "channel/saver_exit.h"
#include "decisions.h"
#include "kernel/instance_lock.h"
#include "protection.h"
#include "saver_watch.h"
#include "supervision.h"

namespace guardian {
namespace {

constexpr int kPacketsPerLook = 64;  // of the saver's, in one waking; the rest at the next

class Supervisor {
public:
    Supervisor(const GuardOptions& options, WaylandCoverKind cover, int signals)
        : options_(options), cover_(cover), protection_(options.profile_dir), signals_(signals) {}

    int run();

private:
    void start_saver(bool again);
    void take_signals();
    void take_saver_end();
    // At most `limit` packets; the saver's whole queue once it has ended.
    void take_channel(int limit = kPacketsPerLook);
    void take_leave(plat::guard::Message& leave);
    void check_times(Clock::time_point now);
    void failed(const std::string& what);
    std::function<bool()> protection() {
        return [this] { return protection_.read(); };
    }

    const GuardOptions& options_;
    WaylandCoverKind cover_;
    Protection protection_;
    SignalReader signals_;
    Decisions decisions_;
    SaverWatch saver_;
    std::optional<Clock::time_point> restart_at_;
    std::optional<int> exit_code_;
};

void Supervisor::start_saver(bool again) {
    decisions_.saver_started();
    protection_.read();
    // No window and no pointer: the compositor holds both.
    const plat::Result<void> started = saver_.start(options_.program, 0, {0, 0}, protection_.last_reading(), again);
    if (!started) failed(started.error().reason);
}

void Supervisor::failed(const std::string& what) {
    const auto ran_for = saver_.kill();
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
    const Decision next = decisions_.after_failure(what, /*the session stays locked*/ true, ran_for);
    std::fprintf(stderr, "olvenar: the saver %s; the session stays locked and a new saver starts in %.1f s\n", what.c_str(),
                 std::chrono::duration<double>(next.delay).count());
    restart_at_ = Clock::now() + next.delay;
}

void Supervisor::take_signals() {
    const SignalReader::Read got = signals_.read(saver_, decisions_, protection());
    if (got.quit) {
        // Asked to end, the saver gives the lock back, as the X11 guardian lets the screen
        // go: the user's own processes may end the saver.
        saver_.ask_to_end();
        signals_.wait_for_end(saver_, decisions_, protection());
        exit_code_ = 0;
        return;
    }
    if (got.child && saver_.running()) take_saver_end();
}

void Supervisor::take_saver_end() {
    const auto ending = saver_.ended();
    if (!ending) return;
    // Its last words (the leave to end) come before its end.
    take_channel(INT_MAX);
    if (exit_code_ || !saver_.running()) return;
    // It said why: another locker holds the session, or the compositor gave no lock. A new
    // saver would get no other answer.
    if (ending->exit_code == plat::guard::kCannotLockExit) {
        saver_.forget();
        exit_code_ = 1;
        return;
    }
    const Decision d = decisions_.on_saver_end({ending->clean, ending->how});
    if (d.action == Action::LetGo) {
        saver_.forget();
        exit_code_ = 0;
        return;
    }
    failed(d.why);
}

void Supervisor::take_channel(int limit) {
    bool captured = false;
    const bool well = saver_.take_channel(limit, captured, [this](plat::guard::Message& m) { take_leave(m); });
    if (!well && saver_.running()) failed("sent what no saver sends");
}

// The saver holds the lock and gives it back only on the answer to its leave to end: the
// switch and the typed password as they are at this moment, checked here with the
// program's own scramble. A leave without the password is a fault of the saver: the
// session stays locked and a new saver asks again.
void Supervisor::take_leave(plat::guard::Message& leave) {
    const bool protection = protection_.read();
    const bool right = protection && protection_.password_right(plat::guard::typed_text(leave));
    plat::guard::clear(leave);
    const Decision d = decisions_.on_leave_to_end(protection, right);
    if (d.action == Action::SaverFailed) {
        failed(d.why);
        return;
    }
    saver_.ask_to_end();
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

int Supervisor::run() {
    protection_.read();
    start_saver(false);
    while (!exit_code_) {
        check_times(Clock::now());
        if (exit_code_) break;
        std::optional<Clock::time_point> wake;
        if (saver_.running()) wake = saver_.patience_ends() + 1ms;
        if (restart_at_) wake = wake ? std::min(*wake, *restart_at_) : *restart_at_;
        std::array<pollfd, 2> fds{{{signals_.fd(), POLLIN, 0}, {saver_.channel(), POLLIN, 0}}};
        ::poll(fds.data(), fds.size(), wake ? milliseconds_until(*wake, Clock::now()) : -1);
        if (fds[0].revents) take_signals();
        if (exit_code_) break;
        if (fds[1].revents) take_channel();
    }
    return *exit_code_;
}

}  // namespace

int supervise_wayland(const GuardOptions& options, WaylandCoverKind cover) {
    Protection start_check(options.profile_dir);
    if (const auto why = start_check.unreadable()) {
        // Better no saver than one that would not know whether to ask for the password.
        std::fprintf(stderr, "olvenar: the saver does not start, as its settings cannot be read: %s\n", why->c_str());
        return 1;
    }
    const plat::InstanceLock lock(options.instance_lock);
    if (lock.other_running()) return 0;
    const plat::Result<int> signals = watch_signals();
    if (!signals) {
        std::fprintf(stderr, "olvenar: %s; the saver does not start\n", signals.error().reason.c_str());
        return 1;
    }
    if (cover == WaylandCoverKind::Overlay) ::setenv("OLVENAR_WAYLAND_OVERLAY", "1", 1);
    Supervisor supervisor(options, cover, *signals);
    const int code = supervisor.run();
    ::close(*signals);
    return code;
}

}  // namespace guardian
