// The one screen surface: 32-bit XRGB pixels and the list of what changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <vector>

#include "base/verify.h"
#include "geometry/geometry.h"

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
    std::uint32_t* row(int y) {
        PLAT_VERIFY(y >= 0 && y < height_);
        return pixels_ + static_cast<std::size_t>(y) * width_;
    }
    const std::uint32_t* row(int y) const {
        PLAT_VERIFY(y >= 0 && y < height_);
        return pixels_ + static_cast<std::size_t>(y) * width_;
    }
    std::span<std::uint32_t> pixels() { return {pixels_, size()}; }
    std::span<const std::uint32_t> pixels() const { return {pixels_, size()}; }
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

private:
    std::size_t size() const { return static_cast<std::size_t>(width_) * height_; }

    int width_;
    int height_;
    Pixels own_;  // empty when the storage is another's (a shared image starts on a page)
    std::uint32_t* pixels_;
    std::vector<Rect> dirty_;
};

}  // namespace plat
