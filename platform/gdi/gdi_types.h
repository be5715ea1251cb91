// Drawing objects and drawing contexts.
#pragma once

#include <memory>
#include <variant>

#include "gdi/font.h"
#include "geometry/geometry.h"
#include "win.h"

namespace plat {

struct Pen {
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct Brush {
    UINT style = BS_SOLID;
    COLORREF color = 0;
};

struct FontObject {
    LOGFONT logfont{};
    std::unique_ptr<Font> font;
};

struct GdiObject {
    std::variant<Pen, Brush, FontObject> value;
    bool stock = false;
};

struct DeviceContext {
    HWND window = 0;
    Rect client;   // the client area in screen pixels: the origin of the DC's coordinates
    Region clip;   // where drawing lands, screen pixels
    HPEN pen = 0;
    HBRUSH brush = 0;
    HFONT font = 0;
    int bk_mode = OPAQUE;
    COLORREF text_color = 0;
    COLORREF bk_color = RGB(255, 255, 255);
};

// COLORREF (0x00BBGGRR) to a screen pixel (0x00RRGGBB).
constexpr std::uint32_t to_pixel(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

}  // namespace plat
