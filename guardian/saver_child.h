// The saver that draws and asks, run as the guardian's child: started with the covering
// window and its end of a private channel, watched for signs of life, and killed when it
// fails. Memory pressure ends it rather than the guardian.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "base/result.h"
#include "channel/guard_beat.h"

namespace guardian {

using Clock = std::chrono::steady_clock;

class SaverChild {
public:
    // Starts the program; again: after a fault, on the black cover, with no intro. The
    // reason when it cannot be started.
    // pointer: where the pointer is on the cover, which the saver's first motion is
    // measured from.
    // settings: control.ini as the guardian last read it.
    static plat::Result<SaverChild> start(const std::filesystem::path& program, unsigned long window,
                                          std::pair<int, int> pointer, const std::optional<std::string>& settings,
                                          bool again);
    SaverChild(SaverChild&& other) noexcept;
    SaverChild& operator=(SaverChild&&) = delete;
    SaverChild(const SaverChild&) = delete;
    ~SaverChild();  // kills a child still running

    int channel() const { return channel_; }
    pid_t pid() const { return pid_; }
    Clock::time_point started() const { return started_; }
    // When it last looked at its input, as it writes into the page it shares with the
    // guardian; none before its first look, or when it has no page and beats on the channel.
    std::optional<Clock::time_point> last_beat() const;

    // Once it has ended: how, in words (for the log), and whether cleanly (exit code 0).
    struct Ending {
        bool clean = false;
        std::string how;
        std::optional<int> exit_code;  // none: it did not exit by itself
    };
    // Looks whether it has ended, without waiting.
    std::optional<Ending> ended();
    // Kills it and waits for its end.
    Ending kill();

private:
    SaverChild(pid_t pid, int channel, std::optional<plat::guard::BeatPage> beats)
        : pid_(pid), channel_(channel), started_(Clock::now()), beats_(std::move(beats)) {}

    pid_t pid_ = -1;
    int channel_ = -1;
    Clock::time_point started_;
    std::optional<plat::guard::BeatPage> beats_;
};

}  // namespace guardian
