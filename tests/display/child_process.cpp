/*
 * Starts a program with its own environment and its standard streams redirected, then follows it
 * by polling until it ends. The constructor spawns the process. After that running() is the one
 * place that reaps it and stores its exit code, and signal(), wait_for_exit() and the destructor
 * all go through it. Output goes to files, so it can be read while the child runs or after its
 * end.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace display_test {
namespace {

// Inherited entries named in changes are dropped first, so a changed variable appears once: with
// DISPLAY=:0 inherited and {DISPLAY, ":7"} given, just DISPLAY=:7 is left.
std::vector<std::string> environment_with(const Environment& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (!changes.count(name)) env.push_back(entry);
    }
    for (const auto& [name, value] : changes)
        if (!value.empty()) env.push_back(name + "=" + value);
    return env;
}

// The pointers borrow the strings' buffers: the vector must outlive them and stay unmodified until
// the spawn. The closing null ends the list, as exec requires.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// An exit(2) gives 2; an end by SIGKILL (9) gives 128 + 9 = 137.
int exit_code_of(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args, const Environment& changes,
                           const std::filesystem::path& err_file, const std::filesystem::path& out_file)
    : err_file_(err_file), out_file_(out_file) {
    std::vector<std::string> argv_strings{program};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<std::string> env_strings = environment_with(changes);
    std::vector<char*> argv = pointers(argv_strings);
    std::vector<char*> envp = pointers(env_strings);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (out_file.empty())
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (posix_spawnp(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
}

ChildProcess::~ChildProcess() {
    if (running()) {
        ::kill(pid_, SIGKILL);
        // The wait reaps the killed child, which would otherwise stay a zombie.
        wait_for_exit(std::chrono::seconds(5));
    }
}

bool ChildProcess::running() {
    // Once reaped, the pid may belong to another process, so a stored exit code rules out a
    // further waitpid.
    if (pid_ < 0 || exit_code_) return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exit_code_ = exit_code_of(status);
        return false;
    }
    return true;
}

void ChildProcess::signal(int number) {
    if (running()) ::kill(pid_, number);
}

std::optional<int> ChildProcess::wait_for_exit(std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (running()) {
        // Checked after running(), so a child that has already ended reports its code even with a
        // wait of zero.
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return exit_code_;
}

namespace {

// A file that cannot be opened reads as an empty string.
std::string read_all(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::string ChildProcess::err() const { return read_all(err_file_); }

std::string ChildProcess::out() const { return out_file_.empty() ? std::string() : read_all(out_file_); }

int run_to_end(const std::string& program, const std::vector<std::string>& args, const Environment& changes) {
    ChildProcess child(program, args, changes, "/dev/null");
    // On a timeout the code is -1, and child's destructor kills the program on return.
    return child.wait_for_exit(std::chrono::seconds(30)).value_or(-1);
}

std::optional<std::filesystem::path> find_on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        // An empty PATH entry means the current directory: "/usr/bin::/bin" tries "./program"
        // second.
        const std::filesystem::path candidate = std::filesystem::path(dir.empty() ? "." : dir) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

}  // namespace display_test
