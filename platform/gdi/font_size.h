// Turning a request's height and width into FreeType sizes and the cell's pixel metrics.
#pragma once

#include "gdi/font.h"
#include "gdi/font_face.h"

namespace plat::fontdetail {

// The largest em, in pixels, anything may ask for; keeps a damaged settings file from
// making glyphs that exhaust memory.
inline constexpr double kMaxEm = 2048;
// The cell height of a request with height 0.
inline constexpr int kDefaultCell = 16;

struct FontSize {
    double em_x = 0;  // pixels per em horizontally and vertically
    double em_y = 0;
    int cell = 0;  // ascent + descent
    int ascent = 0;
    int line_thickness = 0;  // underline and strike-out
    int underline_top = 0;   // relative to the baseline, down positive
    int strike_top = 0;
};

FontSize plan_size(const FaceUnits& units, const FontRequest& request);

}  // namespace plat::fontdetail
