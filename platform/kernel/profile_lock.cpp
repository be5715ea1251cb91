#include "kernel/profile_lock.h"

#include "kernel/profile_load.h"

#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

namespace plat {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr auto patience = std::chrono::seconds(1);
constexpr auto bound = std::chrono::seconds(10);
constexpr long tick_ns = 10'000'000;

// Interrupts this thread's blocking calls every tick while it lives: a timer aimed at this
// thread alone, whose signal does nothing but end the call with EINTR.
class Ticker {
public:
    Ticker() {
        struct sigaction wake {};
        wake.sa_handler = [](int) {};
        sigemptyset(&wake.sa_mask);  // and no SA_RESTART
        if (::sigaction(signal_number(), &wake, &previous_) != 0) return;
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = signal_number();
        event._sigev_un._tid = ::gettid();  // sigev_notify_thread_id
        if (::timer_create(CLOCK_MONOTONIC, &event, &timer_) != 0) {
            ::sigaction(signal_number(), &previous_, nullptr);
            return;
        }
        made_ = true;
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signal_number());
        ::pthread_sigmask(SIG_UNBLOCK, &set, &mask_);
        const itimerspec every{{0, tick_ns}, {0, tick_ns}};
        armed_ = ::timer_settime(timer_, 0, &every, nullptr) == 0;
    }
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;
    ~Ticker() {
        if (!made_) return;
        // A tick still due is taken by the quiet handler before the old one comes back.
        ::timer_delete(timer_);
        ::pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
        ::sigaction(signal_number(), &previous_, nullptr);
    }
    bool armed() const { return armed_; }

private:
    static int signal_number() { return SIGRTMIN + 3; }

    struct sigaction previous_ {};
    sigset_t mask_{};
    timer_t timer_{};  // the first timer's id is 0
    bool made_ = false;
    bool armed_ = false;
};

// The file's state, for telling whether other writes are landing; none while it is missing.
std::optional<struct stat> state_of(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::nullopt;
    return st;
}

bool same_state(const std::optional<struct stat>& a, const std::optional<struct stat>& b) {
    if (!a || !b) return !a && !b;
    return same_file_state(*a, *b);
}

}  // namespace

Result<void> lock_for_write(int fd, const fs::path& lock_path, const fs::path& file,
                            const std::function<bool()>& write_under_way, const std::function<bool()>& quitting) {
    const Ticker ticker;
    // Without a ticker the wait polls instead.
    const int how = ticker.armed() ? LOCK_EX : LOCK_EX | LOCK_NB;
    const auto start = Clock::now();
    auto give_up_at = start + patience;
    auto seen = state_of(file);
    for (;;) {
        if (::flock(fd, how) == 0) return {};
        if (errno != EINTR && errno != EWOULDBLOCK) {
            return Error{"cannot lock " + lock_path.string() + ": " + std::strerror(errno)};
        }
        const auto now = Clock::now();
        if (auto state = state_of(file); !same_state(seen, state)) {
            seen = state;
            give_up_at = std::min(now + patience, start + bound);
        } else if (now >= give_up_at && now < start + bound && write_under_way()) {
            // A holder slow to flush its write to a busy disk is no stuck one.
            give_up_at = std::min(now + patience, start + bound);
        }
        if (now >= give_up_at) {
            return Error{lock_path.string() + (now - start >= bound ? ": other processes kept writing for too long"
                                                                   : ": another process has held this lock for over a second")};
        }
        if (!ticker.armed()) {
            const timespec pause{0, tick_ns};
            ::nanosleep(&pause, nullptr);
        }
        // A signal that ends the program may reach any of its threads, not this wait: the
        // quit is looked for on every tick.
        if (quitting && quitting()) return Error{lock_path.string() + ": gave up waiting for this lock, the program is ending"};
    }
}

}  // namespace plat
