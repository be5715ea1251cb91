/*
 * Moves a picture's box from client to screen coordinates, cuts it by each clip rectangle and
 * copies the opaque pixels.
 */
#include "gdi/picture.h"

#include "gdi/dc_access.h"

namespace plat {

bool draw_picture(HDC dc, int x, int y, const Picture& picture) {
    const DeviceContext* d = find_dc(dc);
    if (!d) return false;
    Surface& s = gdi().screen;
    const Rect box = Rect{x, y, x + picture.width, y + picture.height}.offset(d->client.left, d->client.top);
    for (const Rect& clip : d->clip.rects()) {
        const Rect r = intersect(clip, box);
        if (r.empty()) continue;
        for (int row = r.top; row < r.bottom; ++row) {
            // Biased so that screen columns index it directly: with box.left at 105, column 107
            // reads the row's pixel 2.
            const std::uint32_t* from = picture.pixels.data() + (row - box.top) * picture.width - box.left;
            std::uint32_t* to = s.row(row);
            for (int col = r.left; col < r.right; ++col)
                if (from[col] >> 24) to[col] = from[col] & 0xFFFFFF;
        }
        s.mark_dirty(r);
    }
    return true;
}

}  // namespace plat
