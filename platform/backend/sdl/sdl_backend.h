// The real display through SDL2: the screen is the union of the monitors, shown by one
// borderless window above everything while the saver runs, or by one ordinary window per
// top-level window otherwise; input comes from the real keyboard and pointer.
#pragma once

#include <SDL2/SDL_events.h>
#include <SDL2/SDL_syswm.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "backend/backend.h"
#include "backend/sdl/real_window.h"
#include "backend/x11/warp_filter.h"
#include "backend/sdl/x11_connection.h"
#include "backend/x11/x11_errors.h"
#include "backend/x11/x11_shared_screen.h"
#include "base/result.h"

namespace plat {

struct SdlOptions {
    // The screen as an ordinary window of this size (width, height), for trying the saver out.
    std::optional<std::pair<int, int>> trial_size;
    WindowIcon icon;
    std::optional<int> dpi;  // the logical dots per inch; none: the desktop's
};

class SdlBackend final : public Backend {
public:
    // Opens the display; none, with the reason in error, when there is no display to open.
    static Result<std::unique_ptr<SdlBackend>> open(const SdlOptions& options);
    ~SdlBackend() override;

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
    // SDL's video, from the backend's start to its end, after everything made with it.
    struct Session {
        explicit Session(std::string& error);  // error says why when there is no display
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;
        ~Session();
    };

    SdlBackend(const SdlOptions& options, std::string& error);

    // Whether SDL or the X connection has events for SDL to take, without reading them.
    bool events_waiting();
    // Lets SDL take the events that have come and handles them, up to the first input.
    void take_events();
    void handle(const SDL_Event& e);
    void handle_x_event(const SDL_SysWMmsg& msg);
    void give_up_hold();
    void* x_display() const { return x_ ? x_->display() : nullptr; }
    // Whether the surface's pixels are the shared screen's.
    bool shows_shared(const Surface& screen) const;
    void handle_key(const SDL_KeyboardEvent& key);
    void handle_text(const char* utf8);
    void handle_pointer(std::uint32_t window_id, int x, int y);
    void handle_window(const SDL_WindowEvent& e);
    RealWindow* find_window(std::uint32_t id);
    std::unique_ptr<RealWindow> open_window(WindowRole role, const WindowPlace& place, bool topmost,
                                            unsigned long transient_for = 0);

    X11ErrorHandling x11_errors_;
    Session session_;
    SdlOptions options_;
    bool x11_ = false;
    std::unique_ptr<X11Connection> x_;     // SDL's X11 connection, on X11
    std::unique_ptr<SharedScreen> shared_;  // the screen's pixels, where the server shares memory
    Rect area_;  // the screen's place on the desktop
    int dpi_ = kDefaultDpi;
    std::uint64_t start_ticks_ = 0;

    std::unique_ptr<RealWindow> screen_window_;  // the saver's or the trial's: the whole screen
    std::set<int> in_screen_window_;             // the top-level windows it shows
    std::map<int, std::unique_ptr<RealWindow>> top_levels_;
    struct Name {
        std::string title;  // UTF-8
        int owner = 0;
        std::uint64_t desktop_owner = 0;  // another program's window it belongs to
    };
    std::map<int, Name> names_;  // of the top-level windows about to be shown
    const Surface* screen_ = nullptr;  // the surface last presented, while the program runs

    std::deque<InputEvent> pending_;
    WarpFilter warps_;
    std::optional<std::pair<int, int>> reported_pointer_;
    bool focused_ = true;
    bool key_alt_ = false;
    std::optional<std::uint64_t> focus_settles_at_;  // when SDL reports a focus change it has seen
    bool hold_lost_ = false;  // whether the last key went with Alt: so does the text it typed
};

}  // namespace plat
