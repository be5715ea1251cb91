// A sign of life that wakes no one: the saver writes the time of each look at its input into
// a page it shares with the guardian, and the guardian reads it when its patience runs out.
// A packet on the channel would wake the guardian every time; a store into the page costs
// the saver no system call. Heartbeat packets stay for a saver that has no page.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

namespace plat::guard {

class BeatPage {
public:
    // The guardian's: a fresh page and its descriptor, for one saver. None when the system
    // gives no shared memory.
    static std::optional<BeatPage> create();
    // The saver's: the page behind the descriptor the guardian handed on. The descriptor is
    // closed either way; none when it is not such a page.
    static std::optional<BeatPage> open(int fd);

    BeatPage(BeatPage&& other) noexcept;
    BeatPage& operator=(BeatPage&& other) noexcept;
    BeatPage(const BeatPage&) = delete;
    BeatPage& operator=(const BeatPage&) = delete;
    ~BeatPage();

    // The descriptor to hand on, -1 once given up.
    int fd() const { return fd_; }
    // The guardian keeps only the mapping once the saver has its copy.
    void close_fd();

    // Written by the saver: the steady clock's time, the same clock in both processes.
    void stamp(std::chrono::steady_clock::time_point when);
    // Read by the guardian: the last stamp, none before the first.
    std::optional<std::chrono::steady_clock::time_point> last() const;

private:
    BeatPage(int fd, std::atomic<std::int64_t>* word) : fd_(fd), word_(word) {}

    int fd_ = -1;
    std::atomic<std::int64_t>* word_ = nullptr;
};

}  // namespace plat::guard
