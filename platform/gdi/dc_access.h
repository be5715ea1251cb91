// Resolving the objects a drawing context uses; stale handles fall back to the defaults.
#pragma once

#include "gdi/gdi_state.h"
#include "kernel/kernel_state.h"

namespace plat {

// A drawing context whose coordinates start at client's top-left corner, drawing within clip
// (screen pixels), with the default objects selected.
HDC create_dc(HWND window, const Rect& client, Region clip);
void delete_dc(HDC dc);
DeviceContext* find_dc(HDC dc);
const Pen& dc_pen(const DeviceContext& dc);
const Brush& dc_brush(const DeviceContext& dc);
// The font to draw with: the selected one, else the system font; null when no face exists.
const Font* dc_font(const DeviceContext& dc);
void create_stock_objects(GdiState& p);
// The system font, for what the platform draws itself (captions, menus); null without faces.
const Font* system_font();

}  // namespace plat
