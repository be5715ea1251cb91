/*
 * Runs Xvfb as a child process and learns from it which display to use. The start method forks,
 * hands the child the write end of a pipe, and blocks until a display number or a failure comes
 * back. Only a server that reported its number becomes an object, which then owns the process and
 * reaps it once.
 */
#include "x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "child_process.h"

namespace display_test {
namespace {

// Limits each wait for a byte, not the reading of the whole number.
constexpr int kStartTimeoutMs = 20000;

// Reads the display number Xvfb writes once it accepts connections.
std::string read_display_number(int fd) {
    std::string number;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kStartTimeoutMs) <= 0) return {};
        char c = 0;
        // End of file fails too: the parent has closed its own write end, so a server that dies
        // early is noticed without waiting for the timeout.
        if (::read(fd, &c, 1) != 1) return {};
        if (c == '\n') return number;
        number += c;
    }
}

void reap(pid_t pid, int signal_number) {
    ::kill(pid, signal_number);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

}  // namespace

std::unique_ptr<XServer> XServer::start(int width, int height, const std::filesystem::path& log, std::string& error,
                                        const std::vector<std::string>& extra) {
    const auto xvfb = find_on_path("Xvfb");
    if (!xvfb) {
        error = "Xvfb is not installed (Debian package xvfb, which scripts/install-deps.sh installs)";
        return nullptr;
    }
    int fds[2];
    if (::pipe(fds) != 0) {
        error = "cannot make a pipe";
        return nullptr;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args{xvfb->string(), "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                                  "-nolisten", "tcp"};
    args.insert(args.end(), extra.begin(), extra.end());
    // These pointers lead into args, which must stay unchanged until execv.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The server goes with the test, however the test ends.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Had the parent died before prctl, no signal would ever come; a changed parent id shows
        // that.
        if (::getppid() != parent) ::_exit(127);
        ::close(fds[0]);
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0) ::_exit(127);
        ::dup2(in, STDIN_FILENO);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        error = "cannot start " + xvfb->string();
        return nullptr;
    }
    const std::string number = read_display_number(fds[0]);
    ::close(fds[0]);
    if (number.empty()) {
        // A hung server might not act on SIGTERM, and waitpid would then block.
        reap(pid, SIGKILL);
        error = "Xvfb did not come up; its log is " + log.string();
        return nullptr;
    }
    return std::unique_ptr<XServer>(new XServer(pid, ":" + number));
}

XServer::~XServer() {
    if (pid_ > 0) reap(pid_, SIGTERM);
}

void XServer::kill() {
    if (pid_ > 0) reap(pid_, SIGTERM);
    // Keeps the destructor or a second call from signalling a reaped pid, which the system may
    // have reused.
    pid_ = -1;
}

}  // namespace display_test
