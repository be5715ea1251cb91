// The one screen surface: 32-bit XRGB pixels and the list of what changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "base/verify.h"
#include "geometry/geometry.h"
#include "geometry/scene.h"

namespace plat {

// Pixels from a cache-line boundary: where a block of pixels starts against the lines decides
// how fast memmove and memset go, so it is the same on every run.
template <class T>
struct CacheLineAllocator {
    using value_type = T;
    static constexpr std::align_val_t kAlign{64};
    CacheLineAllocator() = default;
    template <class U>
    CacheLineAllocator(const CacheLineAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kAlign)); }
    void deallocate(T* p, std::size_t) { ::operator delete(p, kAlign); }
    friend bool operator==(const CacheLineAllocator&, const CacheLineAllocator&) { return true; }
};

using Pixels = std::vector<std::uint32_t, CacheLineAllocator<std::uint32_t>>;

class Surface {
public:
    // Pixels of its own, black; or, given storage of width x height pixels that outlives
    // it (a display's shared image), those, as they are.
    Surface(int width, int height, std::span<std::uint32_t> storage = {})
        : width_(width), height_(height), own_(storage.empty() ? size() : 0, 0),
          pixels_(storage.empty() ? own_.data() : storage.data()) {}
    // A copy has pixels of its own.
    Surface(const Surface& other)
        : width_(other.width_), height_(other.height_), own_(other.pixels().begin(), other.pixels().end()),
          pixels_(own_.data()), dirty_(other.dirty_) {}
    Surface& operator=(const Surface& other) {
        if (this != &other) *this = Surface(other);
        return *this;
    }
    // Moved, the pixels stay where they are.
    Surface(Surface&&) noexcept = default;
    Surface& operator=(Surface&&) noexcept = default;

    int width() const { return width_; }
    int height() const { return height_; }
    Rect bounds() const { return {0, 0, width_, height_}; }
    // Every read or write of the pixels first brings them up to date with a deferred scene.
    std::uint32_t* row(int y) {
        settle();
        PLAT_VERIFY(y >= 0 && y < height_);
        return pixels_ + static_cast<std::size_t>(y) * width_;
    }
    const std::uint32_t* row(int y) const {
        settle();
        PLAT_VERIFY(y >= 0 && y < height_);
        return pixels_ + static_cast<std::size_t>(y) * width_;
    }
    std::span<std::uint32_t> pixels() {
        settle();
        return {pixels_, size()};
    }
    std::span<const std::uint32_t> pixels() const {
        settle();
        return {pixels_, size()};
    }
    std::uint32_t at(int x, int y) const {
        PLAT_VERIFY(x >= 0 && x < width_);
        return row(y)[x];
    }

    // Drawing code reports what it touched; the backend presents only that.
    void mark_dirty(const Rect& r) {
        const Rect c = intersect(r, bounds());
        if (!c.empty()) dirty_.push_back(c);
    }
    std::vector<Rect> take_dirty() {
        std::vector<Rect> out;
        out.swap(dirty_);
        return out;
    }
    bool has_dirty() const { return !dirty_.empty(); }

    // Deferred drawing, for a display that can show pieces of the pixels at an offset and fill
    // in colour itself (scene.h). From here on the screen is what the window shows: nothing
    // is read into the pixels until something reads them, and then read_shown() brings the
    // window's picture into storage() (false: it could not, and the picture is black).
    void defer_from_window(std::function<bool()> read_shown) {
        read_shown_ = std::move(read_shown);
        scene_ = std::make_unique<Scene>(Scene::shown(bounds()));
    }
    // The pieces the screen is made of while the pixels lag behind it; null when they do not.
    const Scene* scene() const { return scene_.get(); }
    // The pixels as they stand, not brought up to date: for a display that shows the scene.
    const std::uint32_t* storage() const { return pixels_; }
    // Paints r (on the surface) in one colour as a piece of the scene, starting one for the
    // whole screen; false when it is not kept, and the caller fills the pixels itself.
    bool defer_fill(const Rect& r, std::uint32_t xrgb) {
        if (!scene_) {
            if (!read_shown_ || r != bounds()) return false;
            scene_ = std::make_unique<Scene>(Scene::stored(bounds()));
        }
        scene_->fill(r, xrgb);
        mark_dirty(r);
        return true;
    }
    // Moves the pixels of dst.offset(-mx, -my), all on the surface, to dst as a piece of the
    // scene, starting one if the move is large enough to be worth it; false when it is not
    // kept, and the caller moves the pixels itself.
    bool defer_move(const Rect& dst, int mx, int my) {
        if (!read_shown_ || moves_in_place_ || dst.empty()) return false;
        const Rect src = dst.offset(-mx, -my);
        if (intersect(src, bounds()) != src || intersect(dst, bounds()) != dst) return false;
        if (scene_ && !scene_->can_move(src, mx, my)) {
            if (!worth_a_scene(dst)) return false;
            settle();
        }
        if (!scene_) {
            if (!worth_a_scene(dst)) return false;
            scene_ = std::make_unique<Scene>(Scene::stored(bounds()));
        }
        scene_->move(dst, mx, my);
        mark_dirty(dst);
        // Moves that break the picture into many pieces (a melt's strips) would cost the
        // display a request a piece on every step: from here on they are made in place.
        if (scene_->pieces().size() > kMostPieces) {
            settle();
            moves_in_place_ = true;
        }
        return true;
    }
    // Brings the pixels up to what the scene shows, and ends it.
    void settle() const {
        if (!scene_) return;
        const std::unique_ptr<Scene> scene = std::move(scene_);
        const bool shown_read = scene->has_shown() && read_shown_ && read_shown_();
        scene->render(pixels_, width_, height_, shown_read);
    }

private:
    std::size_t size() const { return static_cast<std::size_t>(width_) * height_; }
    // More pieces than a step's requests to the display are worth.
    static constexpr std::size_t kMostPieces = 64;
    // A move over a sixteenth of the screen: smaller ones cost less moved in place than the
    // pieces they would leave.
    bool worth_a_scene(const Rect& r) const {
        return static_cast<std::size_t>(r.width()) * static_cast<std::size_t>(r.height()) * 16 >= size();
    }

    int width_;
    int height_;
    Pixels own_;  // empty when the storage is another's (a shared image starts on a page)
    std::uint32_t* pixels_;
    std::vector<Rect> dirty_;
    mutable std::unique_ptr<Scene> scene_;
    std::function<bool()> read_shown_;  // set by a display that shows scenes
    bool moves_in_place_ = false;
};

}  // namespace plat
