#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "geometry/pixel_runs.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plat::pixel_runs {

namespace {

// Past three quarters of the last-level cache (glibc's rule for its copies) the written lines
// would only push out what is read next. Virtual machines report the cache of all the host's
// dies together (320 MiB on a 32 MiB-a-die EPYC), so no more than 16 MiB: measured there, a
// 4K frame (32 MiB) fills in 0.6 to 0.8 of the time so, a 1080p frame (8 MiB) in 1.3 to 3 times.
std::size_t default_threshold() {
    constexpr std::size_t kMost = std::size_t{16} << 20;
    const long l3 = sysconf(_SC_LEVEL3_CACHE_SIZE);
    return l3 > 0 ? std::min(static_cast<std::size_t>(l3) / 4 * 3, kMost) : kMost;
}

std::atomic<std::size_t>& limit() {
    static std::atomic<std::size_t> bytes{default_threshold()};
    return bytes;
}

}  // namespace

std::size_t threshold() { return limit().load(std::memory_order_relaxed); }
void set_threshold(std::size_t bytes) { limit().store(bytes, std::memory_order_relaxed); }

#if defined(__SSE2__)

namespace {
constexpr std::uintptr_t kVector = 16;
bool aligned(const void* p) { return (reinterpret_cast<std::uintptr_t>(p) & (kVector - 1)) == 0; }
}  // namespace

void stream_pixels(std::uint32_t* d, std::size_t n, std::uint32_t c) {
    std::size_t i = 0;
    for (; i < n && !aligned(d + i); ++i) d[i] = c;
    const __m128i v = _mm_set1_epi32(static_cast<int>(c));
    for (; i + 16 <= n; i += 16) {
        auto* p = reinterpret_cast<__m128i*>(d + i);
        _mm_stream_si128(p, v);
        _mm_stream_si128(p + 1, v);
        _mm_stream_si128(p + 2, v);
        _mm_stream_si128(p + 3, v);
    }
    for (; i + 4 <= n; i += 4) _mm_stream_si128(reinterpret_cast<__m128i*>(d + i), v);
    for (; i < n; ++i) d[i] = c;
}

void stream_done() { _mm_sfence(); }

#else

void stream_pixels(std::uint32_t* d, std::size_t n, std::uint32_t c) { fill_pixels(d, n, c); }
void stream_done() {}

#endif

}  // namespace plat::pixel_runs
