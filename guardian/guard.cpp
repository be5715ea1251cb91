#include "guard.h"

#include <X11/XKBlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <optional>
#include <string>
#include <functional>
#include <utility>

#include "channel/guard_channel.h"
#include "cover.h"
#include "decisions.h"
#include "input_forward.h"
#include "backend/x11/base/x11_error_trap.h"
#include "backend/x11/base/x11_idle.h"
#include "kernel/instance_lock.h"
#include "protection.h"
#include "saver_watch.h"
#include "supervision.h"

namespace guardian {
namespace {

using namespace std::chrono_literals;
constexpr auto kGrabRetry = 50ms;       // while the input is not held
constexpr auto kGiveUpHold = 1s;        // unprotected, a hold not had this long ends the saver
constexpr auto kRaiseEvery = 2s;        // against restacking that nothing reports
constexpr auto kRaiseEarly = 1s;        // awake anyway, a raise due this soon is made at once
constexpr int kEventsPerLook = 512;     // then the signals and the saver get their turn
constexpr int kPacketsPerLook = 64;     // of the saver's, in one waking; the rest at the next

class Guard {
public:
    Guard(Display* display, const GuardOptions& options, Cover cover, int signals)
        : display_(display), options_(options), cover_(std::move(cover)), protection_(options.profile_dir),
          signals_(signals) {}

    int run();

private:
    void start_saver(bool again);
    void take_signals();
    void take_x_events();
    // At most `limit` packets; the saver's whole queue once it has ended.
    void take_channel(int limit = kPacketsPerLook);
    void take_leave(plat::guard::Message& leave);
    void take_saver_end();
    void check_times(Clock::time_point now);
    // The saver failed: how it ended, or why it was ended.
    void failed(const std::string& what);
    void end(int code) { exit_code_ = code; }
    void end_on_request();
    void hold_input(Clock::time_point now);
    std::function<bool()> protection() {
        return [this] { return protection_.read(); };
    }
    // Tells the saver when the keyboard has become another program's, or the guardian's again.
    void tell_keyboard();

    Display* display_;
    const GuardOptions& options_;
    Cover cover_;
    Protection protection_;
    SignalReader signals_;
    Decisions decisions_;
    InputForward forward_;
    SaverWatch saver_;
    std::optional<Clock::time_point> restart_at_;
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
    decisions_.saver_started();
    protection_.read();
    told_elsewhere_ = false;
    const plat::Result<void> started =
        saver_.start(options_.program, cover_.window(), pointer_, protection_.last_reading(), again);
    if (!started) failed(started.error().reason);
}

void Guard::failed(const std::string& what) {
    // A saver that ended because the display went is no fault of its own: the lost
    // connection is told, once, by the guardian's handler.
    XSync(display_, False);
    const auto ran_for = saver_.kill();
    forward_.reset();
    const Decision next = decisions_.after_failure(what, protection_.read(), ran_for);
    if (next.action == Action::EndUnlocked) {
        std::fprintf(stderr, "olvenar: the saver %s; the screen is not locked, so the saver ends\n", what.c_str());
        end(1);
        return;
    }
    cover_.blacken();
    XFlush(display_);
    std::fprintf(stderr, "olvenar: the saver %s; the screen stays locked and a new saver starts in %.1f s\n", what.c_str(),
                 std::chrono::duration<double>(next.delay).count());
    restart_at_ = Clock::now() + next.delay;
}

void Guard::end_on_request() {
    quit_requested_ = true;
    // The saver ends as it does when asked, then the screen is let go: the user's own
    // processes may end the guardian.
    saver_.ask_to_end();
    signals_.wait_for_end(saver_, decisions_, protection());
    end(0);
}

void Guard::take_signals() {
    const SignalReader::Read got = signals_.read(saver_, decisions_, protection());
    if (got.quit) {
        end_on_request();
        return;
    }
    if (got.child && saver_.running()) take_saver_end();
}

void Guard::take_saver_end() {
    const auto ending = saver_.ended();
    if (!ending) return;
    // Whatever it sent before its end (the leave to end) comes before the end itself: all
    // of it, as a process that has ended sends no more.
    take_channel(INT_MAX);
    if (exit_code_ || !saver_.running()) return;
    const Decision d = decisions_.on_saver_end({ending->clean, ending->how});
    if (d.action == Action::LetGo) {
        saver_.forget();
        end(0);
        return;
    }
    failed(d.why);
}

void Guard::take_channel(int limit) {
    bool captured = false;
    const bool well = saver_.take_channel(limit, captured, [this](plat::guard::Message& m) { take_leave(m); });
    if (captured) cover_.let_picture_go();
    if (!well && saver_.running()) failed("sent what no saver sends");
}

// The saver's rules let it end; the guardian's must too: the switch and the password as
// they are at this moment, checked here with the program's own scramble.
void Guard::take_leave(plat::guard::Message& leave) {
    const bool protection = protection_.read();
    const bool right = protection && protection_.password_right(plat::guard::typed_text(leave));
    plat::guard::clear(leave);
    const Decision d = decisions_.on_leave_to_end(protection, right);
    if (d.action == Action::SaverFailed) failed(d.why);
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
            if (saver_.channel() >= 0 && !cover_.keyboard_elsewhere()) forward_.take(e, now);
            break;
        case CoverEvent::Destroyed:
            unheld_since_ = now;
            next_grab_ = now;
            if (saver_.running()) failed("lost its window to another program");
            break;
        case CoverEvent::Nothing:
            break;
        }
        if (!cover_.holds() && !unheld_since_) {
            unheld_since_ = now;
            next_grab_ = now;
        }
    }
    if (saver_.channel() >= 0) forward_.flush(saver_.channel());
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
    if (saver_.channel() < 0 || told_elsewhere_ == elsewhere) return;
    told_elsewhere_ = elsewhere;
    plat::guard::send_message(saver_.channel(), {.kind = plat::guard::Kind::KeyboardElsewhere, .code = elsewhere ? 1u : 0u});
}

void Guard::check_times(Clock::time_point now) {
    hold_input(now);
    if (exit_code_) return;
    // The saver's stamps wake no one: they are read here, on the guardian's own wakings, at
    // the latest when its patience would run out.
    saver_.take_beats(now);
    // Raised with the other work of a waking when it is nearly due: one waking, not two.
    if (now + kRaiseEarly >= next_raise_) {
        cover_.raise();
        next_raise_ = now + kRaiseEvery;
    }
    if (const auto why = saver_.hung(now)) {
        failed(*why);
        return;
    }
    if (!saver_.running() && restart_at_ && now >= *restart_at_) {
        restart_at_.reset();
        start_saver(true);
    }
}

int Guard::run() {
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
        if (saver_.running()) wake = std::min(wake, saver_.patience_ends() + 1ms);
        if (restart_at_) wake = std::min(wake, *restart_at_);
        std::array<pollfd, 3> fds{{{ConnectionNumber(display_), POLLIN, 0}, {signals_.fd(), POLLIN, 0}, {saver_.channel(), POLLIN, 0}}};
        // Only what the wait found readable is read: a saver's heartbeat costs one read here.
        XFlush(display_);
        const bool queued = XEventsQueued(display_, QueuedAlready) > 0;
        if (!queued) ::poll(fds.data(), fds.size(), milliseconds_until(wake, Clock::now()));
        if (fds[1].revents) take_signals();
        if (exit_code_) break;
        if (fds[2].revents) take_channel();
        if (exit_code_) break;
        if (queued || fds[0].revents) take_x_events();
    }
    cover_.close();
    return *exit_code_;
}

// A cover the server could not make in full (its picture, its window) covers nothing.
std::optional<Cover> make_cover(Display* display, std::string& why) {
    // Earlier errors are counted as ever, not taken for the cover's.
    XSync(display, False);
    plat::X11ErrorTrap trap;
    std::optional<Cover> cover = Cover::open(display, why);
    if (!cover) return cover;
    if (const auto error = trap.first_error(display)) {
        why = "the X server refused it: " + *error;
        return std::nullopt;
    }
    return cover;
}

}  // namespace

int guard_screen(Display* display, const GuardOptions& options) {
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
    // Held keys repeat as presses alone, which the saver tells from new presses.
    XkbSetDetectableAutoRepeat(display, True, nullptr);
    plat::end_server_blanking(display);
    std::string why;
    std::optional<Cover> cover = make_cover(display, why);
    if (!cover) {
        std::fprintf(stderr, "olvenar: cannot cover the screen: %s\n", why.c_str());
        return 1;
    }
    Guard guard(display, options, std::move(*cover), *signals);
    const int code = guard.run();
    ::close(*signals);
    return code;
}

}  // namespace guardian
