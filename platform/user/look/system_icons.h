// The pictures behind LoadIcon(0, IDI_...): the platform's own icons.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "user/look/canvas.h"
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

// Nothing for a number that names no system icon. The classic pictures, for 96 dpi.
std::optional<IconPicture> system_icon(unsigned id);

// The icon's pixel at (x, y) of an icon side pixels square, drawn for that size from the
// shapes the classic picture shows (ARGB, alpha 0 where what lies below shows).
std::uint32_t system_icon_pixel(unsigned id, int side, int x, int y);

// Draws the icon with its top-left corner at (x, y), at the canvas's resolution: the classic
// picture at 96 dpi, drawn anew for a larger side, never stretched. False for no such icon.
bool draw_system_icon(const Canvas& c, int x, int y, unsigned id);

}  // namespace plat::look
