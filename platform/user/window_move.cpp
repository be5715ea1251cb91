// Moving a top-level window: by its caption, the window follows the pointer until the button
// is let go; from the system menu, the arrow keys move it until Enter. Esc puts it back.
#include <algorithm>

#include "gdi/dc_access.h"
#include "user/window_manager.h"

namespace plat {
namespace {

// How far one press of an arrow key moves the window.
constexpr int kKeyStep = 8;

}  // namespace

void track_move(HWND handle, bool by_pointer) {
    const HWND top = top_level_of(handle);
    const Window* w = find_window(top);
    if (!w || !w->visible()) return;
    const Rect start = w->rect;
    // The point that holds the window: where the caption was grabbed, or the caption's middle
    // for the keyboard. It stays on the screen, so the caption can always be reached again.
    const look::FrameLayout layout = look::frame_layout({0, 0, start.width(), start.height()}, frame_style_of(w->style));
    const POINT anchor = by_pointer ? POINT{static_cast<std::int16_t>(plat::queue_state().pointer_x),
                                            static_cast<std::int16_t>(plat::queue_state().pointer_y)}
                                    : POINT{static_cast<std::int16_t>(start.left + (layout.caption.left + layout.caption.right) / 2),
                                            static_cast<std::int16_t>(start.top + (layout.caption.top + layout.caption.bottom) / 2)};
    const int screen_width = gdi().screen.width(), screen_height = gdi().screen.height();
    int dx = 0, dy = 0;
    const auto move_by = [&](int to_x, int to_y) {
        dx = std::clamp<int>(anchor.x + to_x, 0, screen_width - 1) - anchor.x;
        dy = std::clamp<int>(anchor.y + to_y, 0, screen_height - 1) - anchor.y;
        const Window* now = find_window(top);
        if (now && (now->rect.left != start.left + dx || now->rect.top != start.top + dy))
            MoveWindow(top, start.left + dx, start.top + dy, start.width(), start.height(), TRUE);
    };

    const HWND old_capture = plat::wm_state().capture;
    plat::wm_state().capture = top;
    for (bool moving = true; moving && IsWindow(top);) {
        MSG msg;
        if (!GetMessage(&msg, 0, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        switch (msg.message) {
        case WM_MOUSEMOVE:
            if (by_pointer) move_by(msg.pt.x - anchor.x, msg.pt.y - anchor.y);
            break;
        case WM_LBUTTONUP:
            moving = !by_pointer;
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            // A click ends a move from the keyboard where the window stands.
            moving = by_pointer;
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            switch (msg.wParam) {
            case VK_LEFT: move_by(dx - kKeyStep, dy); break;
            case VK_RIGHT: move_by(dx + kKeyStep, dy); break;
            case VK_UP: move_by(dx, dy - kKeyStep); break;
            case VK_DOWN: move_by(dx, dy + kKeyStep); break;
            case VK_RETURN: moving = false; break;
            case VK_ESCAPE:
                move_by(0, 0);
                moving = false;
                break;
            default: break;
            }
            break;
        case WM_KEYUP:
        case WM_SYSKEYUP:
        case WM_CHAR:
        case WM_SYSCHAR:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            break;
        default:
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    if (plat::wm_state().capture == top) plat::wm_state().capture = find_window(old_capture) ? old_capture : 0;
}

}  // namespace plat
