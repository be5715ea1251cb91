#include "backend/wayland/wayland_saver_backend.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>

#include "backend/wayland/wayland_capture.h"
#include "backend/wayland/wayland_globals.h"
#include "backend/wayland/wayland_output.h"
#include "backend/wayland/wayland_seat.h"
#include "channel/guard_beat.h"
#include "channel/guard_channel.h"
#include "channel/saver_exit.h"
#include "channel/typed_password.h"

namespace plat {
namespace {

// Well inside the supervisor's patience (two seconds without a sign of life).
constexpr std::uint64_t kBeatMs = 800;
constexpr int kMessagesPerLook = 64;

}  // namespace

struct WaylandSaverBackend::W final : WaylandSeat::Host {
    WaylandSaverBackend* backend = nullptr;
    WaylandCover cover = WaylandCover::Lock;
    std::unique_ptr<WaylandGlobals> g;
    std::vector<std::unique_ptr<WaylandOutput>> outputs;
    // Not an owning handle: a lock that was granted is given back by unlock_and_destroy
    // alone, and one left behind by a fault must stay with the compositor.
    ext_session_lock_v1* lock = nullptr;
    bool locked = false;
    bool finished = false;
    bool covering = false;  // the outputs have their covers: a new one gets its own at once
    std::unique_ptr<WaylandSeat> seat;
    int channel = -1;
    // The password the program read last, for the supervisor's own check; none read, none sent.
    guard::TypedPassword typed;
    std::optional<guard::BeatPage> beats;

    W() = default;
    W(const W&) = delete;
    W& operator=(const W&) = delete;
    ~W() {
        // Never granted: withdrawn. Granted and not given back: left to the compositor.
        if (lock && !locked) ext_session_lock_v1_destroy(lock);
        outputs.clear();
    }

    WaylandOutput* output_of(wl_surface* surface) {
        for (auto& o : outputs)
            if (o->surface() == surface) return o.get();
        return nullptr;
    }
    void add_output(std::uint32_t name, wl_output* output) {
        outputs.push_back(std::make_unique<WaylandOutput>(name, output, g->xdg_outputs.get()));
        // A new output while covered is covered at once.
        if (!covering) return;
        if (lock) outputs.back()->cover_with_lock(g->compositor.get(), lock);
        else outputs.back()->cover_with_overlay(g->compositor.get(), g->layer_shell.get());
    }
    void remove_output(std::uint32_t name) {
        std::erase_if(outputs, [name, this](const auto& o) {
            if (o->name() != name) return false;
            if (seat) seat->surface_gone(o->surface());
            return true;
        });
        backend->lay_out();
    }
    std::optional<std::pair<int, int>> screen_point(wl_surface* surface, int x, int y) override {
        WaylandOutput* o = output_of(surface);
        if (!o) return std::nullopt;
        const Rect at = o->logical();
        return std::pair{std::clamp(at.left - backend->origin_x_ + x, 0, backend->width_ - 1),
                         std::clamp(at.top - backend->origin_y_ + y, 0, backend->height_ - 1)};
    }
    void input(const InputEvent& e) override {
        if (e.kind == InputKind::PointerMove) {
            // The first place is news even where it is the one assumed.
            if (e.x == backend->pointer_x_ && e.y == backend->pointer_y_ && backend->pointer_seen_) return;
            backend->pointer_seen_ = true;
            backend->pointer_x_ = e.x;
            backend->pointer_y_ = e.y;
        }
        backend->pending_.push_back(e);
    }
    std::uint64_t now_ms() override { return backend->now_ms(); }
};

namespace {

using W = WaylandSaverBackend::W;

// ---- the lock ----
void on_locked(void* data, ext_session_lock_v1*) { static_cast<W*>(data)->locked = true; }
void on_finished(void* data, ext_session_lock_v1*) { static_cast<W*>(data)->finished = true; }
constexpr ext_session_lock_v1_listener kLockListener{on_locked, on_finished};

bool roundtrip(W& w) { return wl_display_roundtrip(w.g->display.get()) >= 0; }

}  // namespace

std::optional<WaylandSaverOptions> wayland_saver_options_from(const char* value) {
    if (!value) return std::nullopt;
    WaylandSaverOptions options;
    unsigned long window = 0;
    int x = 0, y = 0, used = 0;
    if (std::sscanf(value, "%d 0x%lx %d %d %d %d%n", &options.channel, &window, &x, &y, &options.settings, &options.beats, &used) != 6 ||
        value[used] != '\0' || options.channel < 0 || window != 0 || options.settings < -1 || options.beats < -1)
        return std::nullopt;
    return options;
}

Result<std::unique_ptr<WaylandSaverBackend>, WaylandOpenError> WaylandSaverBackend::open(const WaylandSaverOptions& options) {
    auto w = std::make_unique<W>();
    w->cover = options.cover;
    w->channel = options.channel;
    if (options.beats >= 0) w->beats = guard::BeatPage::open(options.beats);
    w->g = WaylandGlobals::connect();
    if (!w->g) return WaylandOpenError{"cannot connect to the Wayland compositor"};
    std::unique_ptr<WaylandSaverBackend> backend(new WaylandSaverBackend(std::move(w)));
    W& wl = *backend->w_;
    wl.backend = backend.get();
    wl.g->output_added = [&wl](std::uint32_t name, wl_output* output) { wl.add_output(name, output); };
    wl.g->output_removed = [&wl](std::uint32_t name) { wl.remove_output(name); };
    // The globals, then what they tell of themselves (the seat, the outputs' layout).
    if (!roundtrip(wl)) return WaylandOpenError{"the Wayland compositor did not answer"};
    if (!wl.g->compositor || !wl.g->shm || !wl.g->seat) return WaylandOpenError{"the compositor offers no surfaces, shared memory or seat"};
    if (options.cover == WaylandCover::Lock && !wl.g->lock_manager)
        return WaylandOpenError{"this desktop offers no session lock to other programs"};
    if (options.cover == WaylandCover::Overlay && !wl.g->layer_shell)
        return WaylandOpenError{"this desktop offers no overlay surfaces (layer shell) to other programs"};
    wl.seat = std::make_unique<WaylandSeat>(wl.g->seat.get(), wl.g->compositor.get(), wl.g->shm.get(), wl);
    for (const auto& o : wl.outputs) o->describe_with(wl.g->xdg_outputs.get());
    if (!roundtrip(wl) || !roundtrip(wl)) return WaylandOpenError{"the Wayland compositor did not answer"};
    backend->dpi_ = options.dpi.value_or(kDefaultDpi);
    backend->lay_out();

    // The desktop's picture before anything covers it; after a fault the session shows
    // nothing of it any more, and the screen starts black.
    backend->picture_.assign(std::size_t(backend->width_) * backend->height_, 0u);
    if (!options.again) {
        std::vector<CaptureTarget> targets;
        for (const auto& o : wl.outputs) targets.push_back({o->output(), o->logical().offset(-backend->origin_x_, -backend->origin_y_)});
        if (!capture_outputs(*wl.g, targets, backend->width_, backend->height_, backend->picture_))
            std::fprintf(stderr, "olvenar: could not read the picture of every monitor; the intro starts from black where it is missing\n");
    }

    if (options.cover == WaylandCover::Lock) {
        wl.lock = ext_session_lock_manager_v1_lock(wl.g->lock_manager.get());
        ext_session_lock_v1_add_listener(wl.lock, &kLockListener, &wl);
        wl.covering = true;
        for (const auto& o : wl.outputs) o->cover_with_lock(wl.g->compositor.get(), wl.lock);
        while (!wl.locked && !wl.finished)
            if (wl_display_dispatch(wl.g->display.get()) < 0) return WaylandOpenError{"lost the Wayland compositor while locking"};
        if (!wl.locked) return WaylandOpenError{"the compositor refused the session lock (another locker holds it)", true};
    } else {
        wl.covering = true;
        for (const auto& o : wl.outputs) o->cover_with_overlay(wl.g->compositor.get(), wl.g->layer_shell.get());
    }
    // Every cover configured and showing the picture, then the input that finds them (the
    // pointer's entry: its first place on the lock).
    if (!roundtrip(wl)) return WaylandOpenError{"the Wayland compositor did not answer"};
    const Surface picture(backend->width_, backend->height_, backend->picture_);
    for (const auto& o : wl.outputs)
        o->flush(picture, o->logical().left - backend->origin_x_, o->logical().top - backend->origin_y_, wl.g->shm.get());
    if (!roundtrip(wl)) return WaylandOpenError{"the Wayland compositor did not answer"};
    backend->pending_.clear();
    backend->beat(backend->now_ms());
    return backend;
}

WaylandSaverBackend::WaylandSaverBackend(std::unique_ptr<W> w) : w_(std::move(w)), start_(std::chrono::steady_clock::now()) {}

WaylandSaverBackend::~WaylandSaverBackend() = default;

void WaylandSaverBackend::lay_out() {
    Rect all;
    for (const auto& o : w_->outputs) all = bounding(all, o->logical());
    if (all.empty()) return;  // no output at all: the screen stays as it was until one comes
    origin_x_ = all.left;
    origin_y_ = all.top;
    if (all.width() == width_ && all.height() == height_) return;
    width_ = all.width();
    height_ = all.height();
    if (screen_) pending_.push_back({.kind = InputKind::ScreenResized, .x = width_, .y = height_});
}

void WaylandSaverBackend::capture_desktop(Surface& screen) {
    const int w = std::min(width_, screen.width()), h = std::min(height_, screen.height());
    if (picture_.size() == std::size_t(width_) * height_)
        for (int y = 0; y < h; ++y) std::copy_n(picture_.data() + std::size_t(y) * width_, w, screen.row(y));
    picture_.clear();
    picture_.shrink_to_fit();
}

std::uint64_t WaylandSaverBackend::now_ms() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count());
}

std::int64_t WaylandSaverBackend::calendar_seconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

void WaylandSaverBackend::beat(std::uint64_t now) {
    if (w_->beats) w_->beats->stamp(start_ + std::chrono::milliseconds(now));
    else if (w_->channel >= 0) guard::send_message(w_->channel, {.kind = guard::Kind::Heartbeat});
    next_beat_ms_ = now + kBeatMs;
}

void WaylandSaverBackend::lost_compositor() {
    if (lost_) return;
    lost_ = true;
    pending_.push_back({.kind = InputKind::Quit, .exit_code = 1});
}

void WaylandSaverBackend::take_channel() {
    if (w_->channel < 0) return;
    for (int i = 0; i < kMessagesPerLook && !ended_by_supervisor_; ++i) {
        guard::Message m;
        const guard::Received got = guard::receive_from_guardian(w_->channel, m);
        if (got == guard::Received::Nothing) return;
        if (got != guard::Received::Message) {
            // The supervisor is gone: the lock stays, for the next saver it starts.
            lost_ = true;
            pending_.push_back({.kind = InputKind::Quit, .exit_code = 1});
            return;
        }
        // The supervisor is being ended: the user's own processes may end the saver.
        if (m.kind == guard::Kind::End) {
            ended_by_supervisor_ = true;
            pending_.push_back({.kind = InputKind::Quit, .exit_code = 0});
        }
    }
}

void WaylandSaverBackend::flush_outputs() {
    if (lost_) return;
    const Surface* from = screen_;
    std::optional<Surface> picture;
    if (!from) {
        // Before the program's first frame a new cover shows the desktop's picture.
        if (picture_.size() != std::size_t(width_) * height_) return;
        from = &picture.emplace(width_, height_, picture_);
    }
    for (const auto& o : w_->outputs)
        if (o->pending()) o->flush(*from, o->logical().left - origin_x_, o->logical().top - origin_y_, w_->g->shm.get());
}

void WaylandSaverBackend::take_events(bool read_display) {
    const std::uint64_t now = now_ms();
    if (w_->beats || now + kBeatMs / 2 >= next_beat_ms_) beat(now);
    take_channel();
    if (lost_) return;
    wl_display* display = w_->g->display.get();
    const bool dispatched = read_display ? wl_display_dispatch(display) >= 0 : wl_display_dispatch_pending(display) >= 0;
    if (!dispatched) {
        lost_compositor();
        return;
    }
    if (w_->finished && w_->lock) {
        // The compositor took the lock away (it ended it itself): nothing is covered any more,
        // and another saver would get no lock either.
        ext_session_lock_v1_destroy(w_->lock);
        w_->lock = nullptr;
        w_->locked = false;
        lost_ = true;
        std::fprintf(stderr, "olvenar: the compositor ended the session lock\n");
        pending_.push_back({.kind = InputKind::Quit, .exit_code = guard::kCannotLockExit});
        return;
    }
    w_->seat->repeat_due(now);
    lay_out();
    flush_outputs();
    if (wl_display_flush(display) < 0 && errno != EAGAIN) lost_compositor();
}

std::uint64_t WaylandSaverBackend::next_wake() const {
    return std::min(next_beat_ms_, w_->seat->next_repeat().value_or(UINT64_MAX));
}

std::optional<InputEvent> WaylandSaverBackend::poll() {
    if (pending_.empty()) take_events(false);
    if (pending_.empty()) {
        // Whatever has arrived on the connection, read without waiting.
        pollfd fd{wl_display_get_fd(w_->g->display.get()), POLLIN, 0};
        if (!lost_ && ::poll(&fd, 1, 0) > 0) take_events(true);
    }
    if (pending_.empty()) return std::nullopt;
    const InputEvent next = pending_.front();
    pending_.pop_front();
    // The platform has the pointer's first place once it has taken the move there.
    if (next.kind == InputKind::PointerMove) pointer_placed_ = true;
    return next;
}

void WaylandSaverBackend::wait(std::optional<std::uint64_t> deadline_ms) {
    for (take_events(false); pending_.empty() && !lost_;) {
        const std::uint64_t now = now_ms();
        if (deadline_ms && now >= *deadline_ms) return;
        const std::uint64_t until = std::min(deadline_ms.value_or(UINT64_MAX), next_wake());
        const int timeout = static_cast<int>(std::min<std::uint64_t>(until > now ? until - now : 0, INT_MAX));
        pollfd fds[] = {{wl_display_get_fd(w_->g->display.get()), POLLIN, 0}, {w_->channel, POLLIN, 0}};
        const bool readable = ::poll(fds, 2, timeout) > 0 && fds[0].revents != 0;
        take_events(readable);
    }
}

bool WaylandSaverBackend::quit_pending() {
    take_events(false);
    return std::any_of(pending_.begin(), pending_.end(), [](const InputEvent& e) { return e.kind == InputKind::Quit; });
}

void WaylandSaverBackend::present(const Surface& screen, std::span<const Rect> changed) {
    screen_ = &screen;
    if (!picture_.empty()) {
        picture_.clear();
        picture_.shrink_to_fit();
    }
    for (const auto& o : w_->outputs) {
        const Rect at = o->logical().offset(-origin_x_, -origin_y_);
        for (const Rect& r : changed) o->changed(intersect(r, at).offset(-at.left, -at.top));
    }
    flush_outputs();
    if (!lost_ && wl_display_flush(w_->g->display.get()) < 0 && errno != EAGAIN) lost_compositor();
}

bool WaylandSaverBackend::supervisor_grants_end() {
    if (w_->channel < 0) return true;  // unsupervised (the overlay): nothing to ask
    guard::Message leave = w_->typed.leave();
    w_->typed.forget();
    const bool sent = guard::send_message(w_->channel, leave);
    guard::clear(leave);
    if (!sent) return false;
    for (;;) {
        pollfd fd{w_->channel, POLLIN, 0};
        if (::poll(&fd, 1, -1) < 0 && errno != EINTR) return false;
        guard::Message m;
        switch (guard::receive_from_guardian(w_->channel, m)) {
        case guard::Received::Nothing: continue;
        case guard::Received::Message:
            if (m.kind == guard::Kind::End) return true;
            continue;
        default: return false;  // the supervisor is gone: the session stays locked
        }
    }
}

void WaylandSaverBackend::program_ended(const Surface&) {
    screen_ = nullptr;
    if (lost_ || !(closed_by_program_ || ended_by_supervisor_)) return;
    // The supervisor has the last word on the end: it answers the leave to end, or ends this
    // process and starts another on the locked session.
    if (closed_by_program_ && !ended_by_supervisor_ && !supervisor_grants_end()) return;
    if (w_->lock && w_->locked) {
        ext_session_lock_v1_unlock_and_destroy(w_->lock);
        w_->lock = nullptr;
        w_->locked = false;
    }
    // The compositor has the unlock before this process goes.
    wl_display_roundtrip(w_->g->display.get());
}

void WaylandSaverBackend::pointer(int& x, int& y) const {
    x = pointer_x_;
    y = pointer_y_;
}

// Wayland lets no client move the pointer: the program's idea of it moves alone.
void WaylandSaverBackend::set_pointer(int x, int y) {
    pointer_x_ = std::clamp(x, 0, width_ - 1);
    pointer_y_ = std::clamp(y, 0, height_ - 1);
}

void WaylandSaverBackend::show_pointer(bool visible) {
    w_->seat->show_pointer(visible);
}

void WaylandSaverBackend::top_level_shown(int handle, const Rect& rect, bool topmost) {
    const Rect screen{0, 0, width_, height_};
    if (topmost && intersect(rect, screen) == screen && !saver_window_) saver_window_ = handle;
}

void WaylandSaverBackend::top_level_hidden(int handle) {
    if (saver_window_ == handle) closed_by_program_ = true;
}

void WaylandSaverBackend::password_read(std::string_view text) { w_->typed.keep(text); }

}  // namespace plat
