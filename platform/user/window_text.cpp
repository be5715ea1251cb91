// A window's text, through the messages its procedure answers.
#include "user/window_manager.h"

// Text is set, read and measured by messages alone, so the window's own procedure decides what is
// stored and what comes back.
void SetWindowText(HWND window, LPCSTR text) { SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)); }

int GetWindowText(HWND window, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    // The caller gets an empty string if the procedure writes nothing.
    buffer[0] = '\0';
    return static_cast<int>(SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND window) { return static_cast<int>(SendMessage(window, WM_GETTEXTLENGTH, 0, 0)); }
