// The real display in plain Xlib for every run but the guarded saver's and hack mode: the
// screen is the union of the monitors, shown by one borderless window above everything while
// the saver runs in this process, by one ordinary window in a trial, or by one window of the
// desktop's per top-level window otherwise; input comes from the real keyboard and pointer.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "backend/backend.h"
#include "backend/x11/warp_filter.h"
#include "backend/x11/x11_connection.h"
#include "backend/x11/x11_errors.h"
#include "backend/x11/x11_key_input.h"
#include "backend/x11/x11_shared_screen.h"
#include "backend/x11/x11_top_window.h"
#include "base/result.h"

namespace plat {

struct DesktopOptions {
    // The screen as an ordinary window of this size (width, height), for trying the saver out.
    std::optional<std::pair<int, int>> trial_size;
    WindowIcon icon;
    std::optional<int> dpi;  // the logical dots per inch; none: the desktop's
};

class X11DesktopBackend final : public Backend {
public:
    // Opens the display; none, with the reason in error, when there is no display to open.
    static Result<std::unique_ptr<X11DesktopBackend>> open(const DesktopOptions& options);
    ~X11DesktopBackend() override;
    X11DesktopBackend(const X11DesktopBackend&) = delete;
    X11DesktopBackend& operator=(const X11DesktopBackend&) = delete;

    int screen_width() const override { return area_.width(); }
    int screen_height() const override { return area_.height(); }
    int logical_dpi() const override { return dpi_; }
    std::span<std::uint32_t> screen_storage() override { return shared_ ? shared_->pixels() : std::span<std::uint32_t>{}; }
    void capture_desktop(Surface& screen) override;
    // Only a trial window shows the desktop around the program's windows.
    bool shows_desktop() const override { return options_.trial_size.has_value(); }
    std::uint64_t now_ms() override;
    std::int64_t calendar_seconds() override;
    std::optional<InputEvent> poll() override;
    void wait(std::optional<std::uint64_t> deadline_ms) override;
    bool quit_pending() override;
    void present(const Surface& screen, std::span<const Rect> changed) override;
    void program_ended(const Surface&) override { screen_ = nullptr; }
    void pointer(int& x, int& y) const override;
    void set_pointer(int x, int y) override;
    void show_pointer(bool visible) override;
    void top_level_shown(int handle, const Rect& rect, bool topmost) override;
    void top_level_hidden(int handle) override;
    void top_level_named(int handle, std::string_view title, int owner) override;
    std::optional<DesktopWindow> desktop_active_window() override;
    void top_level_owned_by_desktop(int handle, std::uint64_t desktop_window) override;

private:
    X11DesktopBackend(const DesktopOptions& options, std::string& error);  // error says why when there is no display

    Display* display() const { return x_->display(); }
    // Handles the events that have come, up to the first input.
    void take_events();
    void handle(const XEvent& e);
    void handle_pointer(const XEvent& e, int x, int y);
    void handle_focus(const XFocusChangeEvent& e);
    void give_up_hold();
    // Whether the surface's pixels are the shared screen's.
    bool shows_shared(const Surface& screen) const;
    X11TopWindow* find_window(Window id);
    std::unique_ptr<X11TopWindow> open_window(WindowRole role, const WindowPlace& place, const WindowLook& look);

    X11ErrorHandling x11_errors_;  // before the connection, after it at the end
    std::unique_ptr<X11Connection> x_;
    DesktopOptions options_;
    Rect area_;  // the screen's place on the desktop
    int dpi_ = kDefaultDpi;
    std::chrono::steady_clock::time_point start_;
    Window leader_ = 0;  // never shown: groups the windows, and the key input's window
    Cursor arrow_ = 0;
    Cursor hidden_ = 0;
    bool pointer_shown_ = true;
    std::unique_ptr<SharedScreen> shared_;  // the screen's pixels, where the server shares memory
    std::unique_ptr<X11KeyInput> keys_;

    std::unique_ptr<X11TopWindow> screen_window_;  // the saver's or the trial's: the whole screen
    std::set<int> in_screen_window_;               // the top-level windows it shows
    std::map<int, std::unique_ptr<X11TopWindow>> top_levels_;
    struct Name {
        std::string title;  // UTF-8
        int owner = 0;
        std::uint64_t desktop_owner = 0;  // another program's window it belongs to
    };
    std::map<int, Name> names_;  // of the top-level windows about to be shown
    const Surface* screen_ = nullptr;  // the surface last presented, while the program runs

    std::deque<InputEvent> pending_;
    std::vector<InputEvent> keys_typed_;
    WarpFilter warps_;
    std::optional<std::pair<int, int>> reported_pointer_;
    std::set<Window> focused_windows_;  // those of the program's windows that have the keyboard
    bool focus_seen_ = false;           // a focus change came with the events just handled
    bool focused_ = true;
    bool hold_lost_ = false;
};

}  // namespace plat
