// A font of fixed cells for tests of layout and painting: every character is 6 x 10 pixels,
// drawn as a solid block that leaves the cell's edge clear (spaces draw nothing).
#pragma once

#include <string_view>

#include "gdi/font.h"
#include "gdi/raster.h"

namespace support {

class FixedFont final : public plat::Font {
public:
    static constexpr int kAdvance = 6;
    static constexpr int kHeight = 10;
    static constexpr int kAscent = 8;

    int height() const override { return kHeight; }
    int ascent() const override { return kAscent; }
    int text_width(std::string_view text) const override { return static_cast<int>(text.size()) * kAdvance; }
    void draw(plat::Surface& s, const plat::Region& clip, int x, int y, std::string_view text,
              std::uint32_t xrgb) const override {
        for (const char ch : text) {
            if (ch != ' ') plat::raster::fill(s, clip, {x + 1, y + 2, x + kAdvance - 1, y + kAscent}, xrgb);
            x += kAdvance;
        }
    }
};

}  // namespace support
