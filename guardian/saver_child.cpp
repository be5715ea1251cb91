#include "saver_child.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

extern char** environ;

namespace guardian {
namespace {

// The variables that tell the program it runs under the guardian; it takes them out of its
// own environment at once.
constexpr std::string_view kChannelVariable = "OLVENAR_GUARDIAN=";
constexpr std::string_view kAgainVariable = "OLVENAR_GUARDIAN_AGAIN=";

SaverChild::Ending ending_of(int status) {
    if (WIFEXITED(status))
        return {WEXITSTATUS(status) == 0, "ended with exit code " + std::to_string(WEXITSTATUS(status)), WEXITSTATUS(status)};
    if (WIFSIGNALED(status)) {
        const char* name = sigabbrev_np(WTERMSIG(status));
        return {false, std::string("was killed by SIG") + (name ? name : std::to_string(WTERMSIG(status)).c_str()), std::nullopt};
    }
    return {false, "ended", std::nullopt};
}

// In the new process, before its program runs: only calls that are safe after fork.
[[noreturn]] void become_saver(const char* program, char* const* argv, char* const* env, int channel, int settings,
                               int beat, pid_t guardian) {
    // Ended with the guardian, which alone may open the screen.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != guardian) ::_exit(127);
    // Asked to go first when memory runs out.
    const int oom = ::open("/proc/self/oom_score_adj", O_WRONLY | O_CLOEXEC);
    if (oom >= 0) {
        [[maybe_unused]] const ssize_t n = ::write(oom, "1000", 4);
        ::close(oom);
    }
    // A terminal's Ctrl+C reaches the guardian alone, which ends the saver itself.
    ::setpgid(0, 0);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const int fd : {channel, settings, beat}) {
        const int flags = fd >= 0 ? ::fcntl(fd, F_GETFD) : -1;
        if (flags >= 0) ::fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC);
    }
    ::execve(program, argv, env);
    ::_exit(127);
}

}  // namespace

plat::Result<SaverChild> SaverChild::start(const std::filesystem::path& program, unsigned long window,
                                           std::pair<int, int> pointer, const std::optional<std::string>& settings,
                                           bool again) {
    // The settings in sealed memory of the saver's own, never in a file.
    int settings_fd = -1;
    if (settings) {
        settings_fd = ::memfd_create("olvenar-settings", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (settings_fd >= 0 && (::write(settings_fd, settings->data(), settings->size()) != static_cast<ssize_t>(settings->size()) ||
                                 ::fcntl(settings_fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)) {
            ::close(settings_fd);
            settings_fd = -1;
        }
    }
    struct Closer {
        int fd;
        ~Closer() {
            if (fd >= 0) ::close(fd);
        }
    } settings_closer{settings_fd};
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) {
        return plat::failed(std::string("could not be given its channel: ") + std::strerror(errno));
    }
    // Without the page the saver's heartbeats come as packets, as they always may.
    std::optional<plat::guard::BeatPage> beats = plat::guard::BeatPage::create();
    const int beat_fd = beats ? beats->fd() : -1;
    // Everything the new process needs is made before it exists.
    char channel_value[80];
    std::snprintf(channel_value, sizeof channel_value, "%.*s%d 0x%lx %d %d %d %d", static_cast<int>(kChannelVariable.size()),
                  kChannelVariable.data(), ends[1], window, pointer.first, pointer.second, settings_fd, beat_fd);
    const std::string again_value = std::string(kAgainVariable) + "1";
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        if (!entry.starts_with(kChannelVariable) && !entry.starts_with(kAgainVariable)) env.push_back(*e);
    }
    env.push_back(channel_value);
    if (again) env.push_back(const_cast<char*>(again_value.c_str()));
    env.push_back(nullptr);
    const std::string path = program.string();
    char saver_mode[] = "/s";
    char* argv[] = {const_cast<char*>(path.c_str()), saver_mode, nullptr};

    const pid_t guardian = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int error = errno;
        ::close(ends[0]);
        ::close(ends[1]);
        return plat::failed(std::string("could not be started: ") + std::strerror(error));
    }
    if (pid == 0) become_saver(path.c_str(), argv, env.data(), ends[1], settings_fd, beat_fd, guardian);
    ::close(ends[1]);
    if (beats) beats->close_fd();
    return SaverChild(pid, ends[0], std::move(beats));
}

SaverChild::SaverChild(SaverChild&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      channel_(std::exchange(other.channel_, -1)),
      started_(other.started_),
      beats_(std::move(other.beats_)) {}

std::optional<Clock::time_point> SaverChild::last_beat() const { return beats_ ? beats_->last() : std::nullopt; }

SaverChild::~SaverChild() {
    if (pid_ > 0) kill();
    if (channel_ >= 0) ::close(channel_);
}

std::optional<SaverChild::Ending> SaverChild::ended() {
    if (pid_ <= 0) return Ending{false, "is not running", std::nullopt};
    int status = 0;
    pid_t got;
    do got = ::waitpid(pid_, &status, WNOHANG);
    while (got < 0 && errno == EINTR);
    if (got == 0) return std::nullopt;
    pid_ = -1;
    if (got < 0) return Ending{false, "was lost", std::nullopt};
    return ending_of(status);
}

SaverChild::Ending SaverChild::kill() {
    if (pid_ <= 0) return {false, "is not running", std::nullopt};
    // SIGKILL ends a stopped process too.
    ::kill(pid_, SIGKILL);
    int status = 0;
    pid_t got;
    do got = ::waitpid(pid_, &status, 0);
    while (got < 0 && errno == EINTR);
    pid_ = -1;
    return got < 0 ? Ending{false, "was lost", std::nullopt} : ending_of(status);
}

}  // namespace guardian
