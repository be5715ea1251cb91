// The Font dialog's sample: which of its lines it shows, and where in its box.
#pragma once

#include <string_view>
#include <vector>

#include "gdi/font.h"
#include "geometry/geometry.h"
#include "win.h"

namespace plat::commdlg {

inline constexpr const char* kSampleClass = "PlatformFontSample";

struct SampleLine {
    std::string_view text;
    Rect at;  // the line's cell, in the box's coordinates
};

// Both lines centred one above the other when both are whole in the box; else the first
// line that is whole on its own; else the first line, centred and cut by the box.
std::vector<SampleLine> sample_layout(const Font& font, const Rect& box);

// The font the sample of a running Font dialog shows; null when there is none.
const Font* sample_font_of(HWND dialog);

}  // namespace plat::commdlg
