// A headless Wayland compositor of the test's own: sway (wlroots' headless backend, the
// pixman renderer, no XWayland) or weston, on a private runtime folder.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"

namespace wayland_test {

struct OutputSize {
    int width;
    int height;
};

class Compositor {
public:
    // Sway with one headless output of each size, side by side from the left in that order.
    // extra_config: more lines of sway's configuration. None, with the reason in why, when sway
    // is not installed or does not come up.
    static std::unique_ptr<Compositor> start_sway(const std::filesystem::path& dir, const std::vector<OutputSize>& outputs,
                                                  std::string& why, const std::string& extra_config = "");
    // Weston's headless backend with one output of the size.
    static std::unique_ptr<Compositor> start_weston(const std::filesystem::path& dir, OutputSize output, std::string& why);
    ~Compositor();
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    // The socket's full path, which WAYLAND_DISPLAY may name as it is.
    const std::string& socket() const { return socket_; }
    pid_t pid() const { return process_->pid(); }
    std::string log() const { return process_->err(); }
    // What a program needs to be a client of this compositor only (no X display).
    display_test::Environment environment() const;
    // Runs a sway command through swaymsg; its exit code.
    int swaymsg(const std::vector<std::string>& command) const;

private:
    // With a private runtime folder in dir.
    explicit Compositor(const std::filesystem::path& dir);

    std::unique_ptr<display_test::ChildProcess> process_;
    std::filesystem::path runtime_dir_;
    std::string socket_;
    std::string ipc_socket_;
};

// Sway's version as "MAJOR.MINOR" numbers (1.10 -> {1, 10}); none when sway is not there.
std::optional<std::pair<int, int>> sway_version();

}  // namespace wayland_test
