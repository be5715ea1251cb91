// Drawing contexts for windows' client areas, clipped to what of them shows.
#include "gdi/dc_access.h"
#include "user/window_manager.h"

namespace plat {

// A handle of 0 stands for the whole screen, but an unknown window gets no context at all.
HDC make_dc(HWND handle, const Region* limit) {
    const Window* w = handle ? find_window(handle) : nullptr;
    if (handle && !w) return 0;
    const Rect screen = gdi().screen.bounds();
    Region clip = w ? visible_client_region(handle) : Region(screen);
    if (limit) {
        Region limited;
        // A region is cut by one rectangle at a time, so each cut starts from a fresh copy of
        // clip. Uniting the pieces leaves what lies in both clip and limit.
        for (const Rect& keep : limit->rects()) {
            Region part = clip;
            part.intersect_with(keep);
            for (const Rect& r : part.rects()) limited.unite(r);
        }
        clip = std::move(limited);
    }
    return create_dc(handle, w ? w->client : screen, std::move(clip));
}


}  // namespace plat

HDC GetDC(HWND window) { return plat::make_dc(window, nullptr); }

int ReleaseDC(HWND, HDC dc) { return plat::find_dc(dc) ? (plat::delete_dc(dc), 1) : 0; }
