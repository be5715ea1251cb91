// Resolving the objects a drawing context uses; stale handles fall back to the defaults.
#pragma once

#include "state.h"

namespace plat {

DeviceContext* find_dc(HDC dc);
const Pen& dc_pen(const DeviceContext& dc);
const Brush& dc_brush(const DeviceContext& dc);
// The font to draw with: the selected one, else the system font; null when no face exists.
const Font* dc_font(const DeviceContext& dc);
void create_stock_objects(Platform& p);

}  // namespace plat
