// The font behind a font handle, for those who draw without a drawing context's selection.
#pragma once

#include "gdi/font.h"
#include "win.h"

namespace plat {

// The font object's font; the system font for 0 or a handle that names no font; null
// only when no face exists at all.
const Font* font_of_object(HFONT font);

}  // namespace plat
