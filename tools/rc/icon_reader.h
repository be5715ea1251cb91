// Decodes icon files: an icon directory of device-independent bitmaps with 1, 4 or 8 bits
// per pixel, each followed by its AND mask.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "diagnostic.h"
#include "model.h"

namespace rc {

// The directory's largest image (of those, the one with the most colours). Pixels the AND
// mask marks are transparent.
Outcome<Image, std::string> read_icon(std::span<const std::uint8_t> bytes);

}  // namespace rc
