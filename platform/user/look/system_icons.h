// The pictures behind LoadIcon(0, IDI_...): the platform's own icons.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "user/look/metrics.h"

namespace plat::look {

// The numbers the program names them by.
inline constexpr unsigned kIconHand = 0x7F01;
inline constexpr unsigned kIconQuestion = 0x7F02;
inline constexpr unsigned kIconExclamation = 0x7F03;
inline constexpr unsigned kIconAsterisk = 0x7F04;

struct IconPicture {
    int width = 0;
    int height = 0;
    std::span<const std::uint32_t> pixels;  // ARGB, rows top to bottom; alpha 0 or 255
};

// Nothing for a number that names no system icon.
std::optional<IconPicture> system_icon(unsigned id);

}  // namespace plat::look
