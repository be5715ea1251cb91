#include "backend/headless/headless_backend.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "backend/headless/desktop_picture.h"
#include "backend/headless/png_io.h"
#include "kernel/cp1252.h"
#include "kernel/product.h"

namespace plat {

HeadlessBackend::HeadlessBackend(HeadlessOptions options)
    : options_(std::move(options)), pointer_x_(options_.width / 2), pointer_y_(options_.height / 2) {}

void HeadlessBackend::capture_desktop(Surface& screen) {
    if (!options_.desktop) {
        draw_builtin_desktop(screen);
        return;
    }
    // A picture of another size is scaled to the screen, nearest pixel.
    const Surface& pic = *options_.desktop;
    for (int y = 0; y < screen.height(); ++y) {
        const int sy = static_cast<int>(static_cast<long long>(y) * pic.height() / screen.height());
        for (int x = 0; x < screen.width(); ++x)
            screen.row(y)[x] = pic.row(sy)[static_cast<long long>(x) * pic.width() / screen.width()];
    }
}

std::optional<InputEvent> HeadlessBackend::poll() {
    if (stopped_) {
        // The run is over: the program is asked to end, as often as it waits.
        InputEvent quit;
        quit.kind = InputKind::Quit;
        quit.exit_code = 124;
        return quit;
    }
    // Only the next event is looked at, which relies on the events being in time order.
    if (next_event_ >= options_.events.size() || options_.events[next_event_].ms > now_) return std::nullopt;
    InputEvent e = options_.events[next_event_++].event;
    if (e.kind == InputKind::PointerMove) {
        pointer_x_ = std::clamp(e.x, 0, options_.width - 1);
        pointer_y_ = std::clamp(e.y, 0, options_.height - 1);
        e.x = pointer_x_;
        e.y = pointer_y_;
    } else {
        // Buttons and keys carry no position in the script; they happen where the pointer last
        // was.
        e.x = pointer_x_;
        e.y = pointer_y_;
    }
    return e;
}

bool HeadlessBackend::nothing_more_to_come() const {
    return options_.end_when_idle && next_event_ >= options_.events.size() && options_.shots.empty() &&
           !options_.stop_after;
}

// Timers alone never end the program: it ends on input (the saver's clock ticks for ever, a
// dialog's caret blinks for ever). Once no input can come, the run ends rather than spin.
void HeadlessBackend::end_waiting() {
    write_shots_until(now_, true);
    std::string waiting;
    if (!shown_.empty()) {
        const Shown& front = shown_.back();
        if (!front.title.empty())
            waiting = ", in the window '" + cp1252_to_utf8(front.title) + "'";
        else if (front.covers_screen)
            waiting = ", in the window that covers the screen";
    }
    plat::tell("the program waits for input that the script never gives (at %llu ms%s)",
               static_cast<unsigned long long>(now_), waiting.c_str());
    stopped_ = true;
}

void HeadlessBackend::wait(std::optional<std::uint64_t> deadline) {
    if (stopped_) return;
    if (nothing_more_to_come()) {
        end_waiting();
        return;
    }
    std::optional<std::uint64_t> next = deadline;
    if (next_event_ < options_.events.size()) {
        const std::uint64_t t = options_.events[next_event_].ms;
        next = next ? std::min(*next, t) : t;
    }
    if (next && *next < now_) next = now_;
    if (options_.stop_after && (!next || *next > *options_.stop_after)) {
        write_shots_until(*options_.stop_after, true);
        now_ = std::max(now_, *options_.stop_after);
        stopped_ = true;
        return;
    }
    if (!next) {
        // Nothing will change the screen again: the pictures still due show it as it stands.
        write_shots_until(UINT64_MAX, true);
        end_waiting();
        return;
    }
    // Pictures due before the next event show the screen as it stands now.
    write_shots_until(*next, false);
    now_ = *next;
}

// With inclusive false, a picture due at t itself stays in the map. For an event and a picture
// both at 500 ms, the picture is left for a later call, once the program could handle the event.
void HeadlessBackend::write_shots_until(std::uint64_t t, bool inclusive) {
    while (!options_.shots.empty()) {
        auto it = options_.shots.begin();
        if (inclusive ? it->first > t : it->first >= t) break;
        now_ = std::max(now_, it->first);
        shoot(it->second);
        options_.shots.erase(it);
    }
}

void HeadlessBackend::shoot(const std::filesystem::path& file) {
    if (!screen_) return;
    // The first picture that could not be written is what the run tells.
    if (const Result<void> written = write_png(file, *screen_); !written && error_.empty()) error_ = written.error().reason;
}

void HeadlessBackend::tick_handled(const Surface& screen) {
    screen_ = &screen;
    if (options_.shots_dir.empty()) return;
    char name[32];
    // The count is raised first, so the first picture is 000001.png.
    std::snprintf(name, sizeof name, "%06u.png", ++tick_count_);
    shoot(options_.shots_dir / name);
}

void HeadlessBackend::program_ended(const Surface& screen) {
    screen_ = &screen;
    write_shots_until(now_, true);
}

void HeadlessBackend::pointer(int& x, int& y) const {
    x = pointer_x_;
    y = pointer_y_;
}

void HeadlessBackend::set_pointer(int x, int y) {
    pointer_x_ = std::clamp(x, 0, options_.width - 1);
    pointer_y_ = std::clamp(y, 0, options_.height - 1);
}

void HeadlessBackend::top_level_named(int handle, std::string_view title, int) { titles_[handle] = title; }

// Also told when a shown window moves, which keeps its place among the others.
void HeadlessBackend::top_level_shown(int handle, const Rect& rect, bool) {
    const bool covers = rect.left <= 0 && rect.top <= 0 && rect.right >= options_.width && rect.bottom >= options_.height;
    const auto known = std::find_if(shown_.begin(), shown_.end(), [handle](const Shown& w) { return w.handle == handle; });
    if (known != shown_.end()) {
        known->covers_screen = covers;
        return;
    }
    shown_.push_back({handle, titles_[handle], covers});
}

void HeadlessBackend::top_level_hidden(int handle) {
    std::erase_if(shown_, [handle](const Shown& window) { return window.handle == handle; });
}

}  // namespace plat
