// The look painter's canvas for a drawing context: the same clip and the same origin.
#pragma once

#include <optional>

#include "gdi/dc_access.h"
#include "user/look/canvas.h"

namespace plat {

inline std::optional<look::Canvas> canvas_of(HDC dc) {
    const DeviceContext* d = find_dc(dc);
    if (!d) return std::nullopt;
    return look::Canvas(gdi().screen, d->clip, d->client.left, d->client.top, gdi().dpi);
}

}  // namespace plat
