// A virtual X server of the tests' own, on a display number it picks itself.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace display_test {

class XServer {
public:
    // Starts Xvfb with one screen of width x height at 24 bits; none, with the reason in
    // error, when it does not come up. extra: more of Xvfb's options.
    static std::unique_ptr<XServer> start(int width, int height, const std::filesystem::path& log, std::string& error,
                                          const std::vector<std::string>& extra = {});
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& display() const { return display_; }
    // Ends the server now: its clients lose their connection, as when a server goes away,
    // and the server still removes its socket and lock file, as a test leaves nothing behind.
    void kill();

private:
    XServer(pid_t pid, std::string display) : pid_(pid), display_(std::move(display)) {}

    pid_t pid_;
    std::string display_;
};

}  // namespace display_test
