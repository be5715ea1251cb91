// Screen pictures as PNG files: 8-bit RGB, exact copies of the pixels.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "geometry/surface.h"

namespace plat {

bool write_png(const std::filesystem::path& file, const Surface& surface, std::string& error);
// The picture, or nothing with the reason in error.
std::optional<Surface> read_png(const std::filesystem::path& file, std::string& error);

}  // namespace plat
