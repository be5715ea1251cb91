// The saver on Wayland. Under a session lock (ext-session-lock-v1) the compositor itself
// keeps the session hidden and sends input only to the lock's surfaces, one on every
// output; if this process dies the session stays locked and a new saver takes the lock
// over. The lock is given back only when the program itself has closed its screen-covering
// window and the supervising process agrees (or when it ends the saver). Without the lock,
// unprotected, the same drawing goes to an overlay of the layer shell on every output.
// The outputs' logical layout makes the program's one screen, as the root window does on X11.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/backend.h"
#include "base/result.h"

namespace plat {

enum class WaylandCover { Lock, Overlay };

struct WaylandSaverOptions {
    WaylandCover cover = WaylandCover::Lock;
    int channel = -1;  // the supervisor's end of the socket pair; -1: none (the overlay)
    int settings = -1;  // control.ini as the supervisor last read it, in memory; -1: none
    int beats = -1;    // the page the supervisor reads the heartbeat from; -1: none, packets
    // A new saver after a fault: the session is locked already and shows nothing of the
    // desktop, so there is no picture to take.
    bool again = false;
    std::optional<int> dpi;  // none: the classic desktop's
};

// The supervisor's variable, as it sets it for the saver it starts: "FD 0x0 X Y SETTINGS BEATS"
// (the window and the pointer are the X11 guardian's and are 0 here).
std::optional<WaylandSaverOptions> wayland_saver_options_from(const char* value);

struct WaylandOpenError {
    std::string reason;
    bool refused = false;  // the compositor would not lock (another locker holds it)
};

class WaylandSaverBackend final : public Backend {
public:
    static Result<std::unique_ptr<WaylandSaverBackend>, WaylandOpenError> open(const WaylandSaverOptions& options);
    ~WaylandSaverBackend() override;
    WaylandSaverBackend(const WaylandSaverBackend&) = delete;
    WaylandSaverBackend& operator=(const WaylandSaverBackend&) = delete;

    int screen_width() const override { return width_; }
    int screen_height() const override { return height_; }
    int logical_dpi() const override { return dpi_; }
    void capture_desktop(Surface& screen) override;
    bool shows_desktop() const override { return false; }
    std::uint64_t now_ms() override;
    std::int64_t calendar_seconds() override;
    std::optional<InputEvent> poll() override;
    void wait(std::optional<std::uint64_t> deadline_ms) override;
    bool quit_pending() override;
    void present(const Surface& screen, std::span<const Rect> changed) override;
    void program_ended(const Surface&) override;
    void pointer(int& x, int& y) const override;
    // Until the pointer first enters one of the covers: the compositor tells no client where
    // it is before, and the 3-pixel rule counts from there.
    bool pointer_placed() const override { return pointer_placed_; }
    void set_pointer(int x, int y) override;
    void show_pointer(bool visible) override;
    void top_level_shown(int handle, const Rect& rect, bool topmost) override;
    void top_level_hidden(int handle) override;
    void password_read(std::string_view text) override;

    struct W;  // the connection, the outputs and the input devices

private:
    explicit WaylandSaverBackend(std::unique_ptr<W> w);
    void take_events(bool read_display);
    void take_channel();
    void beat(std::uint64_t now);
    void lost_compositor();
    // Sends the leave to end, with the password read last, and waits for the supervisor's
    // answer; false (and the session stays locked) when it is gone. A wrong password gets no
    // answer: the supervisor ends this process.
    bool supervisor_grants_end();
    void flush_outputs();
    // The screen's place and size from the outputs' layout; a change once the program runs
    // is told to it.
    void lay_out();
    std::uint64_t next_wake() const;

    std::unique_ptr<W> w_;
    int width_ = 1;
    int height_ = 1;
    int origin_x_ = 0;  // the screen's corner in the compositor's layout
    int origin_y_ = 0;
    int dpi_ = kDefaultDpi;
    std::chrono::steady_clock::time_point start_;
    std::uint64_t next_beat_ms_ = 0;
    const Surface* screen_ = nullptr;  // the surface last presented, while the program runs
    std::vector<std::uint32_t> picture_;  // the desktop's, until the program has it
    std::deque<InputEvent> pending_;
    int pointer_x_ = 0;
    int pointer_y_ = 0;
    bool pointer_seen_ = false;    // the pointer has entered a cover
    bool pointer_placed_ = false;  // and the platform has taken the move there
    std::optional<int> saver_window_;  // the program's screen-covering window
    bool closed_by_program_ = false;   // the program took its covering window away itself
    bool ended_by_supervisor_ = false;
    bool lost_ = false;                // the compositor went: nothing can be given back
};

}  // namespace plat
