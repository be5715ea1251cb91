// The saver under its guardian: the guardian holds the screen with its covering window and
// holds the input; this process draws into that window and takes input only from the
// guardian's channel, never from the X server, so no other client's events can reach it.
// It tells the guardian that it lives, and that it may end once the program itself has
// closed its screen-covering window.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "backend/backend.h"
#include "backend/x11/warp_filter.h"
#include "base/result.h"

namespace plat {

struct GuardedOptions {
    unsigned long window = 0;  // the guardian's covering window
    int channel = -1;          // the guardian's end of the socket pair
    int pointer_x = 0;         // where the pointer was when the window went up
    int pointer_y = 0;
    int settings = -1;         // control.ini as the guardian last read it, in memory; -1: none
    int beats = -1;            // the page the guardian reads the heartbeat from; -1: none, packets
    std::optional<int> dpi;    // none: the desktop's
    // The icon the desktop shows for the window, 0xAARRGGBB rows top to bottom.
    int icon_width = 0;
    int icon_height = 0;
    std::span<const std::uint32_t> icon;
};

// The guardian's variable, as the guardian sets it for the saver it starts: "FD 0xWINDOW X Y SETTINGS BEATS".
std::optional<GuardedOptions> guarded_options_from(const char* value);

class X11GuardedBackend final : public Backend {
public:
    // None, with the reason in error (empty when the display cannot be opened, which the
    // guardian tells), when the window cannot be drawn into.
    static Result<std::unique_ptr<X11GuardedBackend>> open(const GuardedOptions& options);
    ~X11GuardedBackend() override;
    X11GuardedBackend(const X11GuardedBackend&) = delete;
    X11GuardedBackend& operator=(const X11GuardedBackend&) = delete;

    int screen_width() const override { return width_; }
    int screen_height() const override { return height_; }
    int logical_dpi() const override { return dpi_; }
    std::span<std::uint32_t> screen_storage() override;
    void capture_desktop(Surface& screen) override;
    bool shows_desktop() const override { return false; }
    std::uint64_t now_ms() override;
    std::int64_t calendar_seconds() override;
    std::optional<InputEvent> poll() override;
    void wait(std::optional<std::uint64_t> deadline_ms) override;
    bool quit_pending() override;
    void present(const Surface& screen, std::span<const Rect> changed) override;
    void program_ended(const Surface&) override;
    void password_read(std::string_view text) override;
    void pointer(int& x, int& y) const override;
    void set_pointer(int x, int y) override;
    void show_pointer(bool visible) override;
    void top_level_shown(int handle, const Rect& rect, bool topmost) override;
    void top_level_hidden(int handle) override;

private:
    struct X;  // the connection, the window and what draws into it
    explicit X11GuardedBackend(std::unique_ptr<X> x);
    void take_events();
    void take_channel();
    void take_x_events();
    void look_without_waiting();
    void beat(std::uint64_t now);
    void end_by_guardian(int exit_code);
    // Reads the window's picture into the shared pixels; false (told) when it cannot.
    bool read_shown_picture();
    // Tells the guardian that its copy of the desktop's picture is no longer needed.
    void let_picture_go();
    // Another program holds the keyboard (the guardian says so): the screen shows the notice
    // in place of the program's, which comes back whole when the guardian holds it again.
    void keyboard_elsewhere(bool elsewhere);

    std::unique_ptr<X> x_;
    int width_ = 0;
    int height_ = 0;
    int dpi_ = kDefaultDpi;
    std::chrono::steady_clock::time_point start_;
    std::uint64_t next_beat_ms_ = 0;
    // What the last poll(2) found readable. Only then is that source read: a read that finds
    // nothing is a system call for nothing, and on a tick it would be most of them.
    bool channel_ready_ = true;
    bool x_ready_ = true;
    const Surface* screen_ = nullptr;  // the surface last presented, while the program runs
    std::deque<InputEvent> pending_;
    WarpFilter warps_;
    int pointer_x_ = 0;
    int pointer_y_ = 0;
    std::optional<int> saver_window_;  // the program's screen-covering window
    bool closed_by_program_ = false;   // the program took its covering window away itself
    bool ended_ = false;               // the end came from outside: no leave to open
    bool picture_let_go_ = false;
    bool keyboard_elsewhere_ = false;
};

}  // namespace plat
