// Programs started by the display tests: their environment, their end and their stderr.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace display_test {

// The test's own environment with these variables changed; an empty value removes one.
using Environment = std::map<std::string, std::string>;

class ChildProcess {
public:
    // Starts program with args; stderr goes to err_file, stdout to out_file (none: it is
    // discarded). No process (running() false) when it cannot be started.
    ChildProcess(const std::string& program, const std::vector<std::string>& args, const Environment& changes,
                 const std::filesystem::path& err_file, const std::filesystem::path& out_file = {});
    ~ChildProcess();  // kills a process still running
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool running();
    void signal(int number);
    // The exit code once it has ended within the time; none while it runs on. A process
    // ended by a signal reports 128 + the signal's number.
    std::optional<int> wait_for_exit(std::chrono::milliseconds within);
    std::string err() const;
    std::string out() const;
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::optional<int> exit_code_;
    std::filesystem::path err_file_;
    std::filesystem::path out_file_;
};

// Runs a program to its end, for at most 30 s; its exit code (-1 when it had to be killed).
int run_to_end(const std::string& program, const std::vector<std::string>& args, const Environment& changes);

// The program's full path when it is on PATH.
std::optional<std::filesystem::path> find_on_path(const std::string& program);

}  // namespace display_test
