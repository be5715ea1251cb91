// The virtual screen: a virtual clock that jumps to the next due event whenever the program
// waits, a scripted pointer and keyboard, and pictures of the screen on request.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "backend/headless/script.h"

namespace plat {

struct HeadlessOptions {
    int width = 640;
    int height = 480;
    std::int64_t start_seconds = 0;        // calendar time when the run starts
    std::optional<Surface> desktop;         // none: the built-in desktop
    std::vector<ScriptEvent> events;
    std::multimap<std::uint64_t, std::filesystem::path> shots;
    std::filesystem::path shots_dir;        // empty: no picture per tick
    std::optional<std::uint64_t> stop_after;
    // The driver's rule: without a stop time, the run ends once the script is used up and no
    // picture is due, at the program's next wait, however many timers run. Off, timers alone
    // keep the clock going, for callers that drive the message loop themselves.
    bool end_when_idle = false;
    int dpi = kDefaultDpi;
};

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(HeadlessOptions options);

    int screen_width() const override { return options_.width; }
    int screen_height() const override { return options_.height; }
    int logical_dpi() const override { return options_.dpi; }
    void capture_desktop(Surface& screen) override;
    std::uint64_t now_ms() override { return now_; }
    std::int64_t calendar_seconds() override { return options_.start_seconds + static_cast<std::int64_t>(now_ / 1000); }
    std::optional<InputEvent> poll() override;
    void wait(std::optional<std::uint64_t> deadline_ms) override;
    void present(const Surface& screen, std::span<const Rect>) override { screen_ = &screen; }
    void tick_handled(const Surface& screen) override;
    void pointer(int& x, int& y) const override;
    void set_pointer(int x, int y) override;
    void show_pointer(bool) override {}
    void top_level_named(int handle, std::string_view title, int owner) override;
    void top_level_shown(int handle, const Rect& rect, bool topmost) override;
    void top_level_hidden(int handle) override;

    // Writes the pictures due by now.
    void program_ended(const Surface& screen) override;
    // Whether the run was ended from outside the program: the stop time, or nothing left to do.
    bool stopped() const { return stopped_; }
    // Whether every picture due was written, or the first that was not and why.
    Result<void> pictures_written() const {
        if (error_.empty()) return {};
        return Error{error_};
    }

private:
    void write_shots_until(std::uint64_t t, bool inclusive);
    void shoot(const std::filesystem::path& file);
    // Nothing outside the program can happen any more: the script is used up, no picture is
    // due and no stop time was given (with end_when_idle).
    bool nothing_more_to_come() const;
    void end_waiting();

    HeadlessOptions options_;
    std::uint64_t now_ = 0;
    std::size_t next_event_ = 0;
    int pointer_x_;
    int pointer_y_;
    unsigned tick_count_ = 0;
    const Surface* screen_ = nullptr;
    // The top-level windows shown, in the order they came to the front: the last one is what
    // waits for input.
    struct Shown {
        int handle;
        std::string title;  // Windows-1252
        bool covers_screen;
    };
    std::vector<Shown> shown_;
    std::map<int, std::string> titles_;
    std::string error_;
    bool stopped_ = false;
};

}  // namespace plat
