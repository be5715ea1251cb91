#include "supervision.h"

#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "saver_watch.h"

namespace guardian {

plat::Result<int> watch_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int s : {SIGTERM, SIGINT, SIGQUIT, SIGCHLD}) sigaddset(&set, s);
    struct sigaction hup {};
    // nohup's choice stands.
    if (sigaction(SIGHUP, nullptr, &hup) == 0 && hup.sa_handler != SIG_IGN) sigaddset(&set, SIGHUP);
    sigprocmask(SIG_BLOCK, &set, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    const int fd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd < 0) return plat::failed(std::string("cannot watch for signals: ") + ::strerror(errno));
    return fd;
}

SignalReader::Read SignalReader::read(const SaverWatch& saver, const Decisions& decisions,
                                      const std::function<bool()>& protection) {
    Read got;
    signalfd_siginfo info{};
    while (::read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        const SignalEvent signal{static_cast<int>(info.ssi_signo), saver.from_saver(static_cast<pid_t>(info.ssi_pid))};
        const Decision d = decisions.on_signal(signal, protection());
        if (d.action == Action::TakeChildEnd) got.child = true;
        if (d.action == Action::EndOnRequest) got.quit = true;
        if (d.action == Action::Nothing && told_.emplace(signal.number, d.why).second) {
            const char* name = sigabbrev_np(signal.number);
            std::fprintf(stderr, "olvenar: SIG%s ignored (%s); the screen stays locked\n", name ? name : "?", d.why.c_str());
        }
    }
    return got;
}

void SignalReader::wait_for_end(SaverWatch& saver, const Decisions& decisions,
                                const std::function<bool()>& protection) {
    const auto deadline = Clock::now() + kEndWait;
    while (saver.running() && !saver.ended()) {
        const auto now = Clock::now();
        if (now >= deadline) break;
        pollfd fd{fd_, POLLIN, 0};
        ::poll(&fd, 1, milliseconds_until(deadline, now));
        read(saver, decisions, protection);
    }
    saver.forget();  // killed if it is still there
}

}  // namespace guardian
