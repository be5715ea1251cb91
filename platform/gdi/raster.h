// Pixel operations on the screen surface: fills, raster-op block transfers, stretches.
// Every operation is clipped to a region and reports what it changed to the surface.
#pragma once

#include <cstddef>
#include <cstdint>

#include "geometry/geometry.h"
#include "geometry/pixel_runs.h"
#include "geometry/surface.h"

namespace plat::raster {

enum class Rop {
    Copy,       // D = S
    And,        // D = S & D
    Xor,        // D = S ^ D
    MergeCopy,  // D = S & P
};

// Paints every pixel of r that lies in clip.
void fill(Surface& s, const Region& clip, const Rect& r, std::uint32_t xrgb);

// Combines the w x h block at (sx, sy) into the block at (dx, dy). The source is read as it
// stood before the call, overlapping or not; source pixels outside the surface read as 0.
// A zero or negative w or h draws nothing. pattern is P for MergeCopy.
void blit(Surface& s, const Region& clip, int dx, int dy, int w, int h, int sx, int sy, Rop rop,
          std::uint32_t pattern);

// Scales the sw x sh block at (sx, sy) onto the dw x dh block at (dx, dy), nearest pixel,
// source as it stood before the call. Any zero or negative size draws nothing.
void stretch(Surface& s, const Region& clip, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh);

// Fills of at least this many bytes bypass the caches (pixel_runs.h); 0 streams every write
// (for tests of that path).
inline std::size_t streaming_threshold() { return pixel_runs::threshold(); }
inline void set_streaming_threshold(std::size_t bytes) { pixel_runs::set_threshold(bytes); }

// The simplest correct forms of the same operations, one pixel at a time, for tests to
// compare the fast paths against.
namespace generic {
void fill(Surface& s, const Region& clip, const Rect& r, std::uint32_t xrgb);
void blit(Surface& s, const Region& clip, int dx, int dy, int w, int h, int sx, int sy, Rop rop,
          std::uint32_t pattern);
void stretch(Surface& s, const Region& clip, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh);
}  // namespace generic

}  // namespace plat::raster
