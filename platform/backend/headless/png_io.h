// Screen pictures as PNG files: 8-bit RGB, exact copies of the pixels.
#pragma once

#include <filesystem>
#include "base/result.h"
#include "geometry/surface.h"

namespace plat {

Result<void> write_png(const std::filesystem::path& file, const Surface& surface);
// The picture, or why there is none.
Result<Surface> read_png(const std::filesystem::path& file);

}  // namespace plat
