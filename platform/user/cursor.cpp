// The pointer: its place, held within the screen, its shape and its display count.
#include <algorithm>

#include "user/window_manager.h"

namespace {

void update_pointer_visibility(plat::Platform& p) { p.backend.show_pointer(p.queue.cursor_count >= 0 && p.queue.cursor != 0); }

}  // namespace

void GetCursorPos(POINT* point) {
    if (!point) return;
    const plat::Platform& p = plat::state();
    *point = {static_cast<std::int16_t>(p.queue.pointer_x), static_cast<std::int16_t>(p.queue.pointer_y)};
}

void SetCursorPos(int x, int y) {
    plat::Platform& p = plat::state();
    x = std::clamp(x, 0, p.gdi.screen.width() - 1);
    y = std::clamp(y, 0, p.gdi.screen.height() - 1);
    if (x == p.queue.pointer_x && y == p.queue.pointer_y) return;
    p.queue.pointer_x = x;
    p.queue.pointer_y = y;
    p.backend.set_pointer(x, y);
    p.queue.synthetic_move = true;
}

HCURSOR SetCursor(HCURSOR cursor) {
    plat::Platform& p = plat::state();
    const HCURSOR old = p.queue.cursor;
    p.queue.cursor = cursor;
    if (old != cursor) update_pointer_visibility(p);
    return old;
}

int ShowCursor(BOOL show) {
    plat::Platform& p = plat::state();
    p.queue.cursor_count += show ? 1 : -1;
    update_pointer_visibility(p);
    return p.queue.cursor_count;
}
