// The pointer: its place, held within the screen, its shape and its display count.
#include <algorithm>

#include "user/window_manager.h"

namespace {

// The pointer shows only when the count is not negative and a cursor shape is set, so a change to
// either must come through here.
void update_pointer_visibility() { plat::running_backend().show_pointer(plat::queue_state().cursor_count >= 0 && plat::queue_state().cursor != 0); }

}  // namespace

void GetCursorPos(POINT* point) {
    if (!point) return;
    *point = {static_cast<std::int16_t>(plat::queue_state().pointer_x), static_cast<std::int16_t>(plat::queue_state().pointer_y)};
}

void SetCursorPos(int x, int y) {
    x = std::clamp(x, 0, plat::gdi().screen.width() - 1);
    y = std::clamp(y, 0, plat::gdi().screen.height() - 1);
    // Compared after clamping, so a move further past an edge the pointer already touches causes
    // no synthetic move.
    if (x == plat::queue_state().pointer_x && y == plat::queue_state().pointer_y) return;
    plat::queue_state().pointer_x = x;
    plat::queue_state().pointer_y = y;
    plat::running_backend().set_pointer(x, y);
    plat::queue_state().synthetic_move = true;
}

HCURSOR SetCursor(HCURSOR cursor) {
    const HCURSOR old = plat::queue_state().cursor;
    plat::queue_state().cursor = cursor;
    if (old != cursor) update_pointer_visibility();
    return old;
}

int ShowCursor(BOOL show) {
    // Calls are counted, not switched: from 0, two hides give -2, and it takes two shows to see
    // the pointer again.
    plat::queue_state().cursor_count += show ? 1 : -1;
    update_pointer_visibility();
    return plat::queue_state().cursor_count;
}
