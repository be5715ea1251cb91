#include "backend/wayland/wayland_capture.h"

#include <poll.h>

#include <chrono>
#include <memory>

#include "backend/wayland/wayland_shm_buffer.h"

namespace plat {
namespace {

constexpr std::chrono::milliseconds kCopyPatience{1000};

struct Copy {
    WaylandGlobals* globals = nullptr;
    CaptureTarget target;
    // The buffer outlives the frame that copies into it.
    std::unique_ptr<ShmBuffer> buffer;
    WlHandle<zwlr_screencopy_frame_v1> frame;
    std::uint32_t format = 0;
    int width = 0, height = 0, stride = 0;
    bool y_invert = false;
    bool done = false;
    bool ok = false;

    void start_copy() {
        // The platform's pixels are XRGB; ARGB is the same bytes with a meaning for alpha.
        if (format != WL_SHM_FORMAT_XRGB8888 && format != WL_SHM_FORMAT_ARGB8888) return finish(false);
        buffer = ShmBuffer::create(globals->shm.get(), width, height, stride, format);
        if (!buffer) return finish(false);
        zwlr_screencopy_frame_v1_copy(frame.get(), buffer->buffer());
    }
    void finish(bool copied) {
        done = true;
        ok = copied;
    }
};

void on_buffer(void* data, zwlr_screencopy_frame_v1*, std::uint32_t format, std::uint32_t width, std::uint32_t height,
               std::uint32_t stride) {
    auto* c = static_cast<Copy*>(data);
    c->format = format;
    c->width = static_cast<int>(width);
    c->height = static_cast<int>(height);
    c->stride = static_cast<int>(stride);
    // Before version 3 the shared-memory offer is the only one, and the copy starts at once.
    if (zwlr_screencopy_frame_v1_get_version(c->frame.get()) < 3) c->start_copy();
}
void on_flags(void* data, zwlr_screencopy_frame_v1*, std::uint32_t flags) {
    static_cast<Copy*>(data)->y_invert = (flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0;
}
void on_ready(void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) { static_cast<Copy*>(data)->finish(true); }
void on_failed(void* data, zwlr_screencopy_frame_v1*) { static_cast<Copy*>(data)->finish(false); }
void on_damage(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void on_dmabuf(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t) {}
void on_buffer_done(void* data, zwlr_screencopy_frame_v1*) {
    auto* c = static_cast<Copy*>(data);
    if (c->width > 0) c->start_copy();
    else c->finish(false);
}
constexpr zwlr_screencopy_frame_v1_listener kFrameListener{on_buffer, on_flags, on_ready, on_failed, on_damage, on_dmabuf, on_buffer_done};

// The copy (the output's pixels) into its logical place, nearest pixel where the output's
// scale makes the two sizes differ.
void place(Copy& c, int width, int height, std::vector<std::uint32_t>& picture) {
    const Rect& at = c.target.at;
    const Rect visible = intersect(at, {0, 0, width, height});
    for (int y = visible.top; y < visible.bottom; ++y) {
        int sy = static_cast<int>(static_cast<long long>(y - at.top) * c.height / at.height());
        if (c.y_invert) sy = c.height - 1 - sy;
        const std::uint32_t* in = c.buffer->row(sy);
        std::uint32_t* out = picture.data() + std::size_t(y) * width;
        for (int x = visible.left; x < visible.right; ++x)
            out[x] = in[static_cast<long long>(x - at.left) * c.width / at.width()] & 0x00FFFFFFu;
    }
}

}  // namespace

bool capture_outputs(WaylandGlobals& globals, const std::vector<CaptureTarget>& targets, int width, int height,
                     std::vector<std::uint32_t>& picture) {
    if (!globals.screencopy || !globals.shm) return false;
    std::vector<std::unique_ptr<Copy>> copies;
    for (const CaptureTarget& t : targets) {
        if (t.at.empty()) continue;
        auto c = std::make_unique<Copy>();
        c->globals = &globals;
        c->target = t;
        c->frame.reset(zwlr_screencopy_manager_v1_capture_output(globals.screencopy.get(), 0, t.output));
        zwlr_screencopy_frame_v1_add_listener(c->frame.get(), &kFrameListener, c.get());
        copies.push_back(std::move(c));
    }
    // Every output is copied at once; each ends in ready or failed.
    const auto all_done = [&copies] {
        for (const auto& c : copies)
            if (!c->done) return false;
        return true;
    };
    // An output that shows no new frame (one turned off) may never answer: the copy is given
    // up after a while, and the intro starts from black there.
    wl_display* display = globals.display.get();
    const auto deadline = std::chrono::steady_clock::now() + kCopyPatience;
    while (!all_done()) {
        if (wl_display_dispatch_pending(display) < 0 || wl_display_flush(display) < 0) return false;
        if (all_done()) break;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        pollfd fd{wl_display_get_fd(display), POLLIN, 0};
        if (wl_display_prepare_read(display) != 0) continue;
        if (::poll(&fd, 1, static_cast<int>(left)) > 0) {
            if (wl_display_read_events(display) < 0) return false;
        } else {
            wl_display_cancel_read(display);
        }
    }
    bool all = true;
    for (auto& c : copies) {
        if (c->ok) place(*c, width, height, picture);
        all = all && c->ok;
    }
    return all;
}

}  // namespace plat
