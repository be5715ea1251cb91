// Hack mode: the saver inside another saver framework, which made the window it draws into
// (or gave it the root window). The screen is that window, at its size and resized with it.
// Nothing is grabbed and no input is read: the framework owns input and locking, and ends
// the saver with SIGTERM.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "backend/backend.h"
#include "base/result.h"
#include "geometry/surface.h"

namespace plat {

struct HackOptions {
    unsigned long window = 0;  // the window to draw into; 0: the root window
    std::optional<int> dpi;    // none: the desktop's
};

class X11HackBackend final : public Backend {
public:
    // Opens the display and the window; none, with the reason in error, when either fails.
    static Result<std::unique_ptr<X11HackBackend>> open(const HackOptions& options);
    ~X11HackBackend() override;
    X11HackBackend(const X11HackBackend&) = delete;
    X11HackBackend& operator=(const X11HackBackend&) = delete;

    // Whether the window shows one colour only, as a framework's window does that faded the
    // screen to black: no picture for an intro to wipe. Reads the window's picture once;
    // the start of the run then begins from it.
    bool shows_one_colour();
    // The signal that ended the run (SIGTERM, SIGINT), 0 for none: frameworks expect a hack
    // to die by it once its clean-up is done.
    int ending_signal() const { return ending_signal_; }

    int screen_width() const override { return width_; }
    int screen_height() const override { return height_; }
    int logical_dpi() const override { return dpi_; }
    void capture_desktop(Surface& screen) override;
    std::uint64_t now_ms() override;
    std::int64_t calendar_seconds() override;
    std::optional<InputEvent> poll() override;
    void wait(std::optional<std::uint64_t> deadline_ms) override;
    void present(const Surface& screen, std::span<const Rect> changed) override;
    void program_ended(const Surface&) override { screen_ = nullptr; }
    // The framework's pointer is left alone.
    void pointer(int& x, int& y) const override;
    void set_pointer(int, int) override {}
    void show_pointer(bool) override {}

private:
    struct X;  // the connection, the window and what draws into it
    explicit X11HackBackend(std::unique_ptr<X> x);
    void take_events();

    std::unique_ptr<X> x_;
    int width_ = 0;
    int height_ = 0;
    int dpi_ = kDefaultDpi;
    std::chrono::steady_clock::time_point start_;
    const Surface* screen_ = nullptr;  // the surface last presented, while the program runs
    std::deque<InputEvent> pending_;
    std::optional<Surface> first_picture_;  // read before the start, for its first frame
    int ending_signal_ = 0;
};

}  // namespace plat
