#include "gdi/font_size.h"

#include <algorithm>
#include <cmath>

namespace plat::fontdetail {

namespace {

int round_px(double v) { return static_cast<int>(std::lround(v)); }

double clamp_em(double em) { return std::clamp(em, 1.0, kMaxEm); }

// |v| without overflow for INT_MIN; anything that large is clamped anyway.
double magnitude(int v) { return std::fabs(static_cast<double>(v)); }

}  // namespace

FontSize plan_size(const FaceUnits& u, const FontRequest& request) {
    const double upem = u.units_per_em;
    const double design_cell = u.ascent + u.descent;

    FontSize s;
    if (request.height < 0)
        s.em_y = clamp_em(magnitude(request.height));
    else
        s.em_y = clamp_em((request.height == 0 ? kDefaultCell : request.height) * upem / design_cell);
    s.em_x = request.width == 0 ? s.em_y : clamp_em(std::min(magnitude(request.width), kMaxEm) * upem / u.avg_width);

    const double scale = s.em_y / upem;
    s.cell = std::max(1, round_px(design_cell * scale));
    s.ascent = std::clamp(round_px(u.ascent * scale), 0, s.cell);
    const int descent = s.cell - s.ascent;

    s.line_thickness = std::max(1, round_px(u.underline_thickness * scale));
    // Just below the baseline at the least, and inside the cell where the descent allows.
    const int underline = std::max(1, -round_px(u.underline_position * scale) - s.line_thickness / 2);
    s.underline_top = std::min(underline, descent - s.line_thickness);
    s.strike_top = -round_px(s.ascent / 3.0) - s.line_thickness / 2;
    return s;
}

}  // namespace plat::fontdetail
