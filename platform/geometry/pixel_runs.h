// Setting runs of pixels, the one loop under every fill: the raster's and a scene's as it
// catches up. Frame-sized runs bypass the caches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>

namespace plat::pixel_runs {

// wmemset stores 32-bit units with the same wide-vector code as memset, and beats a plain
// loop by up to 2x on short rows. A colour of four equal bytes (black, white) takes memset
// itself, the call a frame of such bytes is best set with.
static_assert(sizeof(wchar_t) == sizeof(std::uint32_t));
inline void fill_pixels(std::uint32_t* d, std::size_t n, std::uint32_t c) {
    if (n == 0) return;
    if (c == (c & 0xFFu) * 0x01010101u)
        std::memset(d, static_cast<int>(c & 0xFFu), n * sizeof *d);
    else
        std::wmemset(reinterpret_cast<wchar_t*>(d), static_cast<wchar_t>(c), n);
}

// The same fill with stores that bypass the caches; stream_done orders them before anything
// later, another process's read of shared memory included. Used where a fill writes
// threshold() bytes. (A stretch in place reads each row just before it writes it,
// so its lines are in the cache already: such stores were measured to slow it by a fifth.)
void stream_pixels(std::uint32_t* d, std::size_t n, std::uint32_t c);
void stream_done();

// Runs of at least this many bytes (a whole frame at 4K) are to be streamed: a frame larger
// than the cache would only push out what is read next, and each line would be read before it
// is written. The default comes from the size of the last-level cache; 0 streams every write
// (for tests of that path).
std::size_t threshold();
void set_threshold(std::size_t bytes);

}  // namespace plat::pixel_runs
