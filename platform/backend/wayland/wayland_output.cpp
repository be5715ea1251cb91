/*
 * Keeps one output's description, its covering surface and the buffers drawn for it. The listeners
 * gather geometry, mode and logical size; after one of the cover calls the compositor's configure
 * fixes the size and marks everything changed. From then on changed records rectangles and flush
 * copies them from the screen into a free buffer and commits it. Each buffer has its own list of
 * stale parts, since it misses the frames shown from the others.
 */
#include "backend/wayland/wayland_output.h"

#include <algorithm>
#include <cstring>

namespace plat {
namespace {

// Past this many rectangles a buffer's stale part is kept as their bounding box.
constexpr std::size_t kMaxRects = 16;

// At 16 rectangles the list and the new one fold into a single bounding box: more may be redrawn
// than changed, but no changed part is lost.
void add_rect(std::vector<Rect>& rects, const Rect& r) {
    if (r.empty()) return;
    if (rects.size() >= kMaxRects) {
        Rect all = r;
        for (const Rect& each : rects) all = bounding(all, each);
        rects.assign(1, all);
        return;
    }
    rects.push_back(r);
}

}  // namespace

// The two null entries are for events of wl_output version 4; the globals bind version 2 at most,
// so these never arrive.
const wl_output_listener WaylandOutput::kOutputListener{output_geometry, output_mode, output_done, output_scale,
                                                        nullptr, nullptr};
const zxdg_output_v1_listener WaylandOutput::kXdgOutputListener{
    xdg_position, xdg_size, xdg_done, [](void*, zxdg_output_v1*, const char*) {}, [](void*, zxdg_output_v1*, const char*) {}};
const ext_session_lock_surface_v1_listener WaylandOutput::kLockSurfaceListener{lock_configure};
const zwlr_layer_surface_v1_listener WaylandOutput::kLayerSurfaceListener{layer_configure, layer_closed};

// The listeners keep this object's address, so it must not move while they are registered.
WaylandOutput::WaylandOutput(std::uint32_t name, wl_output* output, zxdg_output_manager_v1* xdg_outputs)
    : name_(name), output_(output) {
    wl_output_add_listener(output, &kOutputListener, this);
    describe_with(xdg_outputs);
}

// May be called again: an output can be announced before the xdg-output manager, and a second call
// with the object already made does nothing.
void WaylandOutput::describe_with(zxdg_output_manager_v1* xdg_outputs) {
    if (!xdg_outputs || xdg_output_) return;
    xdg_output_.reset(zxdg_output_manager_v1_get_xdg_output(xdg_outputs, output_.get()));
    zxdg_output_v1_add_listener(xdg_output_.get(), &kXdgOutputListener, this);
}

// The role objects must go before the wl_surface they were made for, and the buffers go last, once
// no surface uses them.
WaylandOutput::~WaylandOutput() {
    lock_surface_.reset();
    layer_surface_.reset();
    surface_.reset();
    for (Slot& slot : slots_) slot.buffer.reset();
}

// The xdg-output size is preferred. Otherwise it is worked out from the mode: 3840x2160 at scale 2
// and position 1920,0 gives {1920, 0, 3840, 1080}. Empty while neither is known.
Rect WaylandOutput::logical() const {
    if (has_logical_) return logical_;
    if (mode_width_ <= 0 || mode_height_ <= 0) return {};
    const int s = std::max(1, scale_);
    return {geometry_x_, geometry_y_, geometry_x_ + mode_width_ / s, geometry_y_ + mode_height_ / s};
}

void WaylandOutput::output_geometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t,
                                    std::int32_t, const char*, const char*, std::int32_t) {
    auto* o = static_cast<WaylandOutput*>(data);
    o->geometry_x_ = x;
    o->geometry_y_ = y;
}

void WaylandOutput::output_mode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t) {
    auto* o = static_cast<WaylandOutput*>(data);
    // An output may list modes it is not using; only the current one gives the size.
    if (!(flags & WL_OUTPUT_MODE_CURRENT)) return;
    o->mode_width_ = width;
    o->mode_height_ = height;
}

void WaylandOutput::output_done(void* data, wl_output*) { static_cast<WaylandOutput*>(data)->described_ = true; }
void WaylandOutput::output_scale(void* data, wl_output*, std::int32_t scale) { static_cast<WaylandOutput*>(data)->scale_ = scale; }

void WaylandOutput::xdg_position(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
    auto* o = static_cast<WaylandOutput*>(data);
    // Position and size come as separate events, so each handler keeps the other's part: moving to
    // x 1920 with a width of 1280 puts the right edge at 3200.
    o->logical_ = {x, y, x + o->logical_.width(), y + o->logical_.height()};
}

void WaylandOutput::xdg_size(void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
    auto* o = static_cast<WaylandOutput*>(data);
    o->logical_.right = o->logical_.left + width;
    o->logical_.bottom = o->logical_.top + height;
    o->has_logical_ = width > 0 && height > 0;
}

// Since version 3 the output's own done ends the description; before it this one does.
void WaylandOutput::xdg_done(void* data, zxdg_output_v1*) { static_cast<WaylandOutput*>(data)->described_ = true; }

// No commit here, unlike the overlay: a lock surface is sent its configure unasked, and committing
// before that is acknowledged is a protocol error.
void WaylandOutput::cover_with_lock(wl_compositor* compositor, ext_session_lock_v1* lock) {
    surface_.reset(wl_compositor_create_surface(compositor));
    lock_surface_.reset(ext_session_lock_v1_get_lock_surface(lock, surface_.get(), output_.get()));
    ext_session_lock_surface_v1_add_listener(lock_surface_.get(), &kLockSurfaceListener, this);
}

void WaylandOutput::cover_with_overlay(wl_compositor* compositor, zwlr_layer_shell_v1* shell) {
    surface_.reset(wl_compositor_create_surface(compositor));
    layer_surface_.reset(zwlr_layer_shell_v1_get_layer_surface(shell, surface_.get(), output_.get(),
                                                                ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "olvenar"));
    zwlr_layer_surface_v1_add_listener(layer_surface_.get(), &kLayerSurfaceListener, this);
    // Anchored to all four edges with no size set, the surface is stretched over the output.
    zwlr_layer_surface_v1_set_anchor(layer_surface_.get(), ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                               ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // Over the panels too, and every key to it.
    zwlr_layer_surface_v1_set_exclusive_zone(layer_surface_.get(), -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer_surface_.get(), ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    // The first commit, without a buffer, asks for the configure.
    wl_surface_commit(surface_.get());
}

void WaylandOutput::lock_configure(void* data, ext_session_lock_surface_v1* surface, std::uint32_t serial, std::uint32_t width,
                                   std::uint32_t height) {
    // The acknowledgement must precede the commit of a frame in the new size; configure only
    // records the size, and flush commits later.
    ext_session_lock_surface_v1_ack_configure(surface, serial);
    static_cast<WaylandOutput*>(data)->configure(static_cast<int>(width), static_cast<int>(height));
}

void WaylandOutput::layer_configure(void* data, zwlr_layer_surface_v1* surface, std::uint32_t serial, std::uint32_t width,
                                    std::uint32_t height) {
    zwlr_layer_surface_v1_ack_configure(surface, serial);
    static_cast<WaylandOutput*>(data)->configure(static_cast<int>(width), static_cast<int>(height));
}

// The compositor took the overlay away (its output went): nothing is drawn there any more.
void WaylandOutput::layer_closed(void* data, zwlr_layer_surface_v1*) {
    auto* o = static_cast<WaylandOutput*>(data);
    // flush draws nothing until another configure, which is then taken as new even if its size is
    // the same.
    o->configured_ = false;
    o->frame_damage_.clear();
}

void WaylandOutput::configure(int width, int height) {
    // A size of 0 leaves it to the client: the output's logical size.
    if (width <= 0) width = logical().width();
    if (height <= 0) height = logical().height();
    if (width <= 0 || height <= 0) return;
    // A repeated configure of the same size keeps the buffers and what they hold.
    if (configured_ && width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    configured_ = true;
    // New buffers of the new size, drawn whole.
    for (Slot& slot : slots_) {
        slot.buffer.reset();
        slot.stale.clear();
    }
    needs_first_frame_ = true;
    frame_damage_.clear();
    // Comes after the new size is stored, since changed clips to it, and after the lists are
    // cleared. The whole surface is then due in the next flush.
    changed({0, 0, width_, height_});
}

// Takes the output's own coordinates. The rectangle goes into the damage for the next commit and
// into every buffer's stale list, where it stays until that buffer is next filled.
void WaylandOutput::changed(const Rect& rect) {
    const Rect r = intersect(rect, {0, 0, width_, height_});
    if (r.empty()) return;
    add_rect(frame_damage_, r);
    for (Slot& slot : slots_) add_rect(slot.stale, r);
}

// x and y are the output's top left corner in the screen. If every buffer is busy or none can be
// made, it returns with the damage kept, so a later call draws it.
void WaylandOutput::flush(const Surface& screen, int x, int y, wl_shm* shm) {
    if (!configured_ || !pending()) return;
    Slot* slot = nullptr;
    for (Slot& each : slots_)
        if (!each.buffer || !each.buffer->busy()) {
            slot = &each;
            break;
        }
    if (!slot) return;
    if (!slot->buffer) {
        slot->buffer = ShmBuffer::create(shm, width_, height_, width_ * 4, WL_SHM_FORMAT_XRGB8888);
        if (!slot->buffer) return;
        // A new buffer has had nothing copied yet, so its whole area replaces whatever was listed.
        slot->stale.assign(1, Rect{0, 0, width_, height_});
    }
    ShmBuffer& buffer = *slot->buffer;
    // Only the parts this buffer has not had since it was last shown; the screen beyond its
    // edges (a layout with gaps) stays black.
    const Rect from_screen = intersect(Rect{0, 0, width_, height_}, screen.bounds().offset(-x, -y));
    // Each stale row is black, then screen, then black. A 100 wide output at x 50 over a 120 wide
    // screen has from_screen end at 70, so columns 70 to 99 are filled with black.
    for (const Rect& r : slot->stale) {
        for (int row = r.top; row < r.bottom; ++row) {
            std::uint32_t* out = buffer.row(row) + r.left;
            const Rect line = intersect({r.left, row, r.right, row + 1}, from_screen);
            if (line.empty()) {
                std::fill(out, out + r.width(), 0u);
                continue;
            }
            std::fill(out, out + (line.left - r.left), 0u);
            std::memcpy(buffer.row(row) + line.left, screen.row(row + y) + line.left + x, std::size_t(line.width()) * 4);
            std::fill(buffer.row(row) + line.right, out + r.width(), 0u);
        }
    }
    slot->stale.clear();
    wl_surface_attach(surface_.get(), buffer.buffer(), 0, 0);
    // The damage is what changed since the last commit, not all that was copied: the stale parts
    // may include changes already shown from another buffer.
    for (const Rect& r : frame_damage_) wl_surface_damage_buffer(surface_.get(), r.left, r.top, r.width(), r.height());
    wl_surface_commit(surface_.get());
    buffer.attached();
    frame_damage_.clear();
    needs_first_frame_ = false;
}

}  // namespace plat
