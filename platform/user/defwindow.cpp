// The default handling of messages.
#include "user/window_manager.h"

LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    plat::Window* w = plat::find_window(window);
    if (!w) return 0;
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_PAINT:
        // Nothing is drawn in between. Beginning and ending the paint settles the request, which
        // would otherwise keep coming back.
        plat::end_paint(window, plat::begin_paint(window));
        return 0;
    case WM_ERASEBKGND: {
        // The 0 tells the sender that the background was not erased; a window without a brush has
        // to paint its own.
        if (!w->background) return 0;
        RECT r;
        GetClientRect(window, &r);
        FillRect(static_cast<HDC>(wParam), &r, w->background);
        return 1;
    }
    case WM_NCACTIVATE:
        w->frame_active = wParam != 0;
        plat::paint_frame_of(window);
        return TRUE;
    case WM_NCPAINT:
        plat::paint_frame_of(window);
        return 0;
    case WM_NCLBUTTONDOWN:
        if (wParam == HTSYSMENU) plat::track_system_menu(window, false);
        // A press on the caption is the move command, told where it came from.
        else if (wParam == HTCAPTION) SendMessage(plat::top_level_of(window), WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lParam);
        return 0;
    case WM_SYSCHAR:
        // Alt+Space opens the system menu of the window it is typed in.
        if (wParam == ' ') SendMessage(plat::top_level_of(window), WM_SYSCOMMAND, SC_KEYMENU, ' ');
        return 0;
    case WM_SETCURSOR:
        // The low word of lParam is the hit-test code. Over the frame, or for a window without a
        // cursor of its own, the current shape is left as it is.
        if (LOWORD(static_cast<DWORD>(lParam)) == HTCLIENT && w->cursor) SetCursor(w->cursor);
        return FALSE;
    case WM_SYSKEYDOWN:
        // The desktop's own keys: Alt+F4 closes, Alt+Esc goes to the next window.
        if (wParam == VK_F4) SendMessage(plat::top_level_of(window), WM_SYSCOMMAND, SC_CLOSE, 0);
        else if (wParam == VK_ESCAPE) SendMessage(plat::top_level_of(window), WM_SYSCOMMAND, SC_NEXTWINDOW, 0);
        return 0;
    case WM_KEYDOWN:
        // Ctrl+Esc asks for the task list.
        if (wParam == VK_ESCAPE && GetKeyState(VK_CONTROL) < 0)
            SendMessage(plat::top_level_of(window), WM_SYSCOMMAND, SC_TASKLIST, 0);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits can carry a hit-test code, so they are masked off before comparing:
        // SC_MOVE + HTCAPTION is 0xF012 and still matches SC_MOVE, while the 2 tells track_move
        // that the mouse began it.
        if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(window, WM_CLOSE, 0, 0);
        else if ((wParam & 0xFFF0) == SC_KEYMENU && lParam == ' ') plat::track_system_menu(window, true);
        else if ((wParam & 0xFFF0) == SC_MOVE) plat::track_move(window, (wParam & 0x000F) == HTCAPTION);
        return 0;
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        // WS_CAPTION is made of two style bits, so both are compared; a window with only a border
        // does not match. The frame is only marked here, not painted.
        if ((w->style & WS_CAPTION) == WS_CAPTION) w->frame_pending = true;
        return TRUE;
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_GETTEXT: {
        char* out = reinterpret_cast<char*>(lParam);
        if (!out || wParam == 0) return 0;
        // wParam counts the terminator. With "Hello" and a size of 4, three characters are copied,
        // out[3] ends the string and 3 is returned.
        const std::size_t n = std::min<std::size_t>(w->text.size(), wParam - 1);
        std::copy_n(w->text.data(), n, out);
        out[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    default:
        return 0;
    }
}
