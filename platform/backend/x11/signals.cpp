/*
 * Turns termination signals into a flag and a readable pipe that an event loop can watch. The
 * handler sets the flag first, then writes a byte to wake the waiter; termination_requested()
 * takes both back. Without a pipe the flag still works and termination_fd() is -1.
 */
#include "backend/x11/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace plat {
namespace {

volatile std::sig_atomic_t requested = 0;
int pipe_ends[2] = {-1, -1};  // read, write

void on_termination(int) {
    requested = 1;
    if (pipe_ends[1] >= 0) {
        // The interrupted code may be about to read errno.
        const int saved = errno;
        const char byte = 1;
        // The pipe does not block: when it is full the write fails, and the bytes already in it
        // keep it readable.
        [[maybe_unused]] const ssize_t written = ::write(pipe_ends[1], &byte, 1);
        errno = saved;
    }
}

bool came_ignored(int signal_number) {
    struct sigaction current{};
    return sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

}  // namespace

void catch_termination_signals() {
    if (pipe_ends[0] < 0 && ::pipe2(pipe_ends, O_CLOEXEC | O_NONBLOCK) != 0) pipe_ends[0] = pipe_ends[1] = -1;
    struct sigaction action{};
    action.sa_handler = on_termination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        if (signal_number == SIGHUP && came_ignored(SIGHUP)) continue;
        sigaction(signal_number, &action, nullptr);
    }
}

bool termination_requested() {
    if (!requested) return false;
    // Cleared before the pipe is emptied: a signal in between leaves the flag set.
    requested = 0;
    char bytes[16];
    while (pipe_ends[0] >= 0 && ::read(pipe_ends[0], bytes, sizeof bytes) > 0) {
    }
    return true;
}

int termination_fd() { return pipe_ends[0]; }

}  // namespace plat
