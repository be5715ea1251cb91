#include "guard.h"

#include <X11/XKBlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "channel/guard_channel.h"
#include "cover.h"
#include "input_forward.h"
#include "backend/x11/base/x11_idle.h"
#include "kernel/instance_lock.h"
#include "protection.h"
#include "saver_child.h"

namespace guardian {
namespace {

using namespace std::chrono_literals;
using plat::guard::Kind;
using plat::guard::Received;

constexpr auto kPatience = 2s;          // without a sign of life the saver counts as hung
constexpr auto kStartPatience = 10s;    // until it has opened the display (a slow machine)
constexpr auto kGrabRetry = 50ms;       // while the input is not held
constexpr auto kGiveUpHold = 1s;        // unprotected, a hold not had this long ends the saver
constexpr auto kRaiseEvery = 2s;        // against restacking that nothing reports
constexpr auto kRaiseEarly = 1s;        // awake anyway, a raise due this soon is made at once
constexpr auto kEndWait = 3s;           // for the saver to end when the guardian is ended
constexpr auto kHealthy = 2s;           // a saver that ran this long resets the back-off
// A saver that fails once starts again at once; one that keeps failing, ever more slowly.
constexpr std::array kBackOff = {0ms, 500ms, 1000ms, 2000ms, 4000ms, 8000ms, 10000ms};
constexpr int kEventsPerLook = 512;     // then the signals and the saver get their turn

int milliseconds_until(Clock::time_point when, Clock::time_point now) {
    if (when <= now) return 0;
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(when - now).count());
}

// The signals that end the guardian, and the child's end, read as a file.
int watch_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int s : {SIGTERM, SIGINT, SIGQUIT, SIGCHLD}) sigaddset(&set, s);
    struct sigaction hup {};
    // nohup's choice stands.
    if (sigaction(SIGHUP, nullptr, &hup) == 0 && hup.sa_handler != SIG_IGN) sigaddset(&set, SIGHUP);
    sigprocmask(SIG_BLOCK, &set, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    return signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

class Guard {
public:
    Guard(Display* display, const GuardOptions& options, Cover cover)
        : display_(display), options_(options), cover_(std::move(cover)), protection_(options.profile_dir) {}

    int run(int signals);

private:
    void start_saver(bool again);
    void take_signals(int signals);
    void take_x_events();
    void take_channel();
    void take_beats(Clock::time_point now);
    void check_times(Clock::time_point now);
    // The saver failed: how it ended, or why it was ended.
    void failed(const std::string& what);
    void end(int code) { exit_code_ = code; }
    void end_on_request();
    void hold_input(Clock::time_point now);
    // Tells the saver when the keyboard has become another program's, or the guardian's again.
    void tell_keyboard();
    // Heartbeats come from the saver's waits, the first once it has opened the display.
    Clock::duration patience() const { return signs_ > 0 ? Clock::duration(kPatience) : Clock::duration(kStartPatience); }

    Display* display_;
    const GuardOptions& options_;
    Cover cover_;
    Protection protection_;
    InputForward forward_;
    std::optional<SaverChild> saver_;
    bool channel_open_ = false;
    bool may_end_ = false;
    Clock::time_point last_sign_{};
    int signs_ = 0;  // heartbeats of the present saver
    std::optional<Clock::time_point> last_beat_;  // the last stamp read from its page
    std::optional<Clock::time_point> restart_at_;
    std::size_t failures_ = 0;
    std::optional<Clock::time_point> unheld_since_;
    bool told_unheld_ = false;
    bool told_elsewhere_ = false;  // what the present saver was last told of the keyboard
    bool logged_elsewhere_ = false;
    Clock::time_point next_grab_{};
    Clock::time_point next_raise_{};
    std::optional<int> exit_code_;
    bool quit_requested_ = false;
    std::pair<int, int> pointer_{0, 0};  // where the user's pointer was last seen
};

void Guard::start_saver(bool again) {
    std::string why;
    saver_.reset();
    may_end_ = false;
    protection_.read();
    std::optional<SaverChild> started =
        SaverChild::start(options_.program, cover_.window(), pointer_, protection_.last_reading(), again, why);
    if (!started) {
        failed(why);
        return;
    }
    saver_.emplace(std::move(*started));
    channel_open_ = true;
    told_elsewhere_ = false;
    last_sign_ = Clock::now();
    signs_ = 0;
    last_beat_.reset();
}

void Guard::failed(const std::string& what) {
    // A saver that ended because the display went is no fault of its own: the lost
    // connection is told, once, by the guardian's handler.
    XSync(display_, False);
    if (saver_) {
        saver_->kill();
        if (Clock::now() - saver_->started() > kHealthy) failures_ = 0;
        saver_.reset();
    }
    channel_open_ = false;
    forward_.reset();
    if (!protection_.read()) {
        std::fprintf(stderr, "olvenar: the saver %s; the screen is not locked, so the saver ends\n", what.c_str());
        end(1);
        return;
    }
    cover_.blacken();
    XFlush(display_);
    const auto delay = kBackOff[std::min(failures_, kBackOff.size() - 1)];
    ++failures_;
    std::fprintf(stderr, "olvenar: the saver %s; the screen stays locked and a new saver starts in %.1f s\n", what.c_str(),
                 std::chrono::duration<double>(delay).count());
    restart_at_ = Clock::now() + delay;
}

void Guard::end_on_request() {
    quit_requested_ = true;
    if (!saver_) {
        end(0);
        return;
    }
    // The saver ends as it does when asked (a settings write gives up at once), then the
    // screen is let go: the user's own processes may end the guardian.
    plat::guard::send_message(saver_->channel(), {.kind = Kind::End});
    const auto deadline = Clock::now() + kEndWait;
    while (Clock::now() < deadline && !saver_->ended()) ::usleep(5000);
    saver_.reset();  // killed if it is still there
    end(0);
}

void Guard::take_signals(int signals) {
    signalfd_siginfo info{};
    bool child = false;
    while (::read(signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        if (info.ssi_signo == SIGCHLD) child = true;
        else quit_requested_ = true;
    }
    if (quit_requested_) {
        end_on_request();
        return;
    }
    if (!child || !saver_) return;
    // Whatever is left on the channel (the leave to end) comes before the end itself.
    take_channel();
    const auto ending = saver_->ended();
    if (!ending) return;
    if (may_end_ && ending->clean) {
        saver_.reset();
        end(0);
        return;
    }
    failed(ending->how + (may_end_ ? "" : " without leave to end"));
}

void Guard::take_channel() {
    while (saver_ && channel_open_) {
        plat::guard::Message m;
        const Received got = plat::guard::receive_from_saver(saver_->channel(), m);
        if (got == Received::Nothing) return;
        if (got == Received::Closed) {
            // It is ending: its exit says how.
            channel_open_ = false;
            return;
        }
        if (got == Received::Malformed) {
            failed("sent what no saver sends");
            return;
        }
        last_sign_ = Clock::now();
        if (m.kind == Kind::Heartbeat) ++signs_;
        if (m.kind == Kind::Captured) cover_.let_picture_go();
        if (m.kind == Kind::MayEnd) may_end_ = true;
    }
}

void Guard::take_x_events() {
    const auto now = Clock::now();
    // One read of the connection, then what it brought.
    XEventsQueued(display_, QueuedAfterReading);
    for (int i = 0; i < kEventsPerLook && XEventsQueued(display_, QueuedAlready) > 0; ++i) {
        XEvent e;
        XNextEvent(display_, &e);
        switch (cover_.handle(e)) {
        case CoverEvent::Input:
            if (e.type == MotionNotify) pointer_ = {e.xmotion.x_root, e.xmotion.y_root};
            if (e.type == ButtonPress || e.type == ButtonRelease) pointer_ = {e.xbutton.x_root, e.xbutton.y_root};
            // Nothing reaches a saver that could not be given the password's keys.
            if (saver_ && channel_open_ && !cover_.keyboard_elsewhere()) forward_.take(e, now);
            break;
        case CoverEvent::Destroyed:
            unheld_since_ = now;
            next_grab_ = now;
            if (saver_) failed("lost its window to another program");
            break;
        case CoverEvent::Nothing:
            break;
        }
        if (!cover_.holds() && !unheld_since_) {
            unheld_since_ = now;
            next_grab_ = now;
        }
    }
    if (saver_ && channel_open_) forward_.flush(saver_->channel());
}

void Guard::hold_input(Clock::time_point now) {
    if (cover_.holds() || now < next_grab_) return;
    std::string why;
    if (cover_.grab(why)) {
        unheld_since_.reset();
        told_unheld_ = false;
        return;
    }
    next_grab_ = now + kGrabRetry;
    if (!unheld_since_) unheld_since_ = now;
    if (now - *unheld_since_ < kGiveUpHold) return;
    if (!protection_.read()) {
        std::fprintf(stderr, "olvenar: could not hold the %s; the saver ends\n", why.c_str());
        end(1);
        return;
    }
    // The keyboard's owner is told of on its own, when it changes.
    if (!told_unheld_ && !cover_.keyboard_elsewhere())
        std::fprintf(stderr, "olvenar: cannot hold the %s; the screen stays covered and the saver keeps trying\n",
                     why.c_str());
    told_unheld_ = true;
}

void Guard::tell_keyboard() {
    const bool elsewhere = cover_.keyboard_elsewhere();
    // Unprotected, no password is asked anyway: a hold not had ends the saver, with its line.
    if (elsewhere != logged_elsewhere_ && protection_.on())
        std::fprintf(stderr, elsewhere ? "olvenar: another program holds the keyboard; the screen says so and asks "
                                         "for no password until the keyboard is free\n"
                                       : "olvenar: the keyboard is held again; the password can be typed\n");
    logged_elsewhere_ = elsewhere;
    if (!saver_ || !channel_open_ || told_elsewhere_ == elsewhere) return;
    told_elsewhere_ = elsewhere;
    plat::guard::send_message(saver_->channel(), {.kind = Kind::KeyboardElsewhere, .code = elsewhere ? 1u : 0u});
}

// The saver's stamps wake no one: they are read here, on the guardian's own wakings, at the
// latest when its patience would run out.
void Guard::take_beats(Clock::time_point now) {
    if (!saver_) return;
    const auto beat = saver_->last_beat();
    if (!beat || beat == last_beat_) return;
    last_beat_ = beat;
    ++signs_;
    // A stamp from the future (a clock it cannot have) counts as now.
    last_sign_ = std::max(last_sign_, std::min(*beat, now));
}

void Guard::check_times(Clock::time_point now) {
    hold_input(now);
    if (exit_code_) return;
    take_beats(now);
    // Raised with the other work of a waking when it is nearly due: one waking, not two.
    if (now + kRaiseEarly >= next_raise_) {
        cover_.raise();
        next_raise_ = now + kRaiseEvery;
    }
    if (saver_ && now - last_sign_ > patience()) {
        failed(signs_ > 0 ? "gave no sign of life for 2 s and was killed" : "did not start within 10 s and was killed");
        return;
    }
    if (!saver_ && restart_at_ && now >= *restart_at_) {
        restart_at_.reset();
        start_saver(true);
    }
}

int Guard::run(int signals) {
    protection_.read();
    Window root = 0, child = 0;
    int wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(display_, cover_.window(), &root, &child, &pointer_.first, &pointer_.second, &wx, &wy, &mask);
    unheld_since_ = Clock::now();
    hold_input(Clock::now());
    start_saver(false);
    while (!exit_code_) {
        const auto now = Clock::now();
        check_times(now);
        if (exit_code_) break;
        tell_keyboard();
        Clock::time_point wake = next_raise_;
        if (!cover_.holds()) wake = std::min(wake, next_grab_);
        if (saver_) wake = std::min(wake, last_sign_ + patience() + 1ms);
        if (restart_at_) wake = std::min(wake, *restart_at_);
        std::array<pollfd, 3> fds{{{ConnectionNumber(display_), POLLIN, 0}, {signals, POLLIN, 0}, {-1, POLLIN, 0}}};
        if (saver_ && channel_open_) fds[2].fd = saver_->channel();
        // Only what the wait found readable is read: a saver's heartbeat costs one read here.
        XFlush(display_);
        const bool queued = XEventsQueued(display_, QueuedAlready) > 0;
        if (!queued) ::poll(fds.data(), fds.size(), milliseconds_until(wake, Clock::now()));
        if (fds[1].revents) take_signals(signals);
        if (exit_code_) break;
        if (fds[2].revents) take_channel();
        if (exit_code_) break;
        if (queued || fds[0].revents) take_x_events();
    }
    cover_.close();
    return *exit_code_;
}

}  // namespace

int guard_screen(Display* display, const GuardOptions& options) {
    Protection start_check(options.profile_dir);
    if (const auto why = start_check.unreadable()) {
        // Better no saver than one that would not know whether to ask for the password.
        std::fprintf(stderr, "olvenar: cannot read the settings (%s); the saver does not start\n", why->c_str());
        return 1;
    }
    const plat::InstanceLock lock(options.instance_lock);
    if (lock.other_running()) return 0;
    const int signals = watch_signals();
    if (signals < 0) {
        std::fprintf(stderr, "olvenar: cannot watch for signals; the saver does not start\n");
        return 1;
    }
    // Held keys repeat as presses alone, which the saver tells from new presses.
    XkbSetDetectableAutoRepeat(display, True, nullptr);
    plat::end_server_blanking(display);
    std::string why;
    std::optional<Cover> cover = Cover::open(display, why);
    if (!cover) {
        std::fprintf(stderr, "olvenar: cannot cover the screen: %s\n", why.c_str());
        return 1;
    }
    Guard guard(display, options, std::move(*cover));
    const int code = guard.run(signals);
    ::close(signals);
    return code;
}

}  // namespace guardian
