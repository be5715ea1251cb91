/* The saver window's default behaviour: input ends the saver, nothing else may take over. */
#include "shell/shell.h"

#include "password/password.h"

// Decides which input ends the saver: keys and clicks go straight to CloseAttempt, while pointer
// moves and lost activation must pass MovementTest first. MouseOrigin means something only while
// MouseOriginCaptured is set. ClosingInProgress keeps a second attempt out while the password is
// being asked and stays set once closing is decided.
static POINT MouseOrigin;
static WORD MouseOriginCaptured;
static WORD ClosingInProgress;

static short Distance(POINT a, POINT b)
{
    short dx = (short)(a.x - b.x);
    short dy = (short)(a.y - b.y);
    if (dx < 0)
        dx = (short)-dx;
    if (dy < 0)
        dy = (short)-dy;
    return (short)(dx + dy);
}

static LRESULT CloseAttempt(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ClosingInProgress)
        return 0;
    ClosingInProgress = 1;
    if (AskPasswordToClose(SaverWindow)) {
        // Posted, so the current message is finished before the window closes.
        PostMessage(window, WM_CLOSE, 0, 0);
    } else {
        ClosingInProgress = 0;
        SetFocus(window);
        // The next move sets a new origin; with the old one it would still be too far away and ask
        // again at once.
        if (message == WM_MOUSEMOVE)
            MouseOriginCaptured = 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

static LRESULT MovementTest(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    POINT now;

    // The first event only records where the pointer is.
    if (!MouseOriginCaptured) {
        GetCursorPos(&MouseOrigin);
        MouseOriginCaptured = 1;
        return DefWindowProc(window, message, wParam, lParam);
    }
    GetCursorPos(&now);
    // From 100,100 to 102,101 is 3 and is let pass; to 102,102 is 4 and tries to close.
    if (Distance(now, MouseOrigin) <= 3)
        return DefWindowProc(window, message, wParam, lParam);
    return CloseAttempt(window, message, wParam, lParam);
}

/* A click moves the pointer a little, as far as the screen's edges allow. */
static void NudgeCursor(void)
{
    POINT at, back;
    int nx;

    GetCursorPos(&at);
    SetCursorPos(at.x + 1, at.y + 1);
    GetCursorPos(&back);
    // Neither coordinate could step forward, as in the bottom right corner, so the pointer goes
    // left instead.
    if (back.x != at.x + 1 && back.y != at.y + 1)
        nx = at.x - 1;
    else
        nx = at.x + 1;
    SetCursorPos(nx, at.y - 1);
}

LRESULT SaverDefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return DefWindowProc(window, message, wParam, lParam);

    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
        // Zero means activation is being lost.
        if (wParam == 0)
            return MovementTest(window, message, wParam, lParam);
        return DefWindowProc(window, message, wParam, lParam);

    case WM_SETCURSOR:
        SetCursor(0);
        return DefWindowProc(window, message, wParam, lParam);

    case WM_NCACTIVATE:
        // Refuses to give up activation, except during a close attempt, when the password dialog
        // needs it.
        if (wParam == 0 && !ClosingInProgress)
            return 0;
        return DefWindowProc(window, message, wParam, lParam);

    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return CloseAttempt(window, message, wParam, lParam);

    case WM_SYSCOMMAND:
        // Swallowed, so no other saver starts and the system menu's close cannot go round the
        // password.
        if (wParam == SC_SCREENSAVE || wParam == SC_CLOSE)
            return 0;
        return DefWindowProc(window, message, wParam, lParam);

    case WM_MOUSEMOVE:
        return MovementTest(window, message, wParam, lParam);

    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        NudgeCursor();
        return CloseAttempt(window, message, wParam, lParam);

    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}
