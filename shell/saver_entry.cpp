/* Program entry: the work both modes share, the choice of mode, and the saver window. */
#include "shell/shell.h"

#include "clock/clock.h"
#include "config/config.h"
#include "olvenar.h"
#include "shell/saver_names.h"

// Runs the program from start to exit code. SaverEntry fills the globals here first, because the
// help hook and the window code read them, then either pumps messages for the saver window or
// hands over to the configure dialog. Both paths come back through the same cleanup, which undoes
// the pen registration and the message hook.
HINSTANCE AppInstance;
char SaverSection[40];
UINT HelpMessageId;
static FARPROC HelpHookInstance;
static FARPROC PreviousMessageFilter;
HWND SaverWindow;

typedef void (*PENREGISTERPROC)(WORD flags, BOOL registering);

int SaverEntry(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int /*showCommand*/)
{
    PENREGISTERPROC registerPenApp;
    MSG msg;
    int exitCode;

    AppInstance = instance;

    // SM_PENWINDOWS yields the pen extension's module handle, or zero without one; the pointer
    // then stays null and both registration calls are skipped.
    registerPenApp = (PENREGISTERPROC)GetProcAddress((HMODULE)GetSystemMetrics(SM_PENWINDOWS), "RegisterPenApp");
    if (registerPenApp)
        registerPenApp(1, TRUE);

    LoadString(instance, IDS_SAVERSECTION, SaverSection, sizeof SaverSection);

    // Needs SaverSection loaded, since that text names the message.
    HelpMessageId = RegisterWindowMessage(SaverSection);
    if (HelpMessageId) {
        HelpHookInstance = MakeProcInstance((FARPROC)HELPMESSAGEFILTERHOOKFUNCTION, AppInstance);
        PreviousMessageFilter = SetWindowsHook(WH_MSGFILTER, HelpHookInstance);
    }

    if (IsSaverCommandLine(commandLine)) {
        if (!CreateSaverWindow(instance, previous)) {
            exitCode = 0;
        } else {
            while (GetMessage(&msg, 0, 0, 0)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            exitCode = (int)msg.wParam;
        }
    } else if (!lstrcmpi(commandLine, "/c") || !lstrcmpi(commandLine, "-c") || !lstrcmpi(commandLine, "c")) {
        exitCode = RunConfigureDialog(instance, 1);
    } else {
        exitCode = RunConfigureDialog(instance, 0);
    }

    if (registerPenApp)
        registerPenApp(1, FALSE);

    if (HelpMessageId) {
        // Unhook before freeing, or the hook chain would still point at a released thunk.
        UnhookWindowsHook(WH_MSGFILTER, HelpHookInstance);
        FreeProcInstance(HelpHookInstance);
    }
    return exitCode;
}

int CreateSaverWindow(HINSTANCE instance, HINSTANCE previous)
{
    WNDCLASS wc;

    // A second instance gets no window, so SaverEntry returns 0 without entering its message loop.
    if (previous)
        return 0;

    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = SCREENSAVERPROC;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = instance;
    wc.hIcon = LoadIcon(instance, MAKEINTRESOURCE(IDI_OLVENAR));
    wc.hCursor = 0;
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    wc.lpszMenuName = 0;
    wc.lpszClassName = "WindowsScreenSaverClass";
    if (!RegisterClass(&wc))
        return 0;

    // SaverWindow is set only once CreateWindowEx returns, so it is still zero while the window
    // procedure handles WM_CREATE.
    SaverWindow = CreateWindowEx(WS_EX_TOPMOST, "WindowsScreenSaverClass", "", WS_POPUP | WS_VISIBLE, 0, 0,
                                 GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 0, 0, instance, 0);
    return SaverWindow ? 1 : 0;
}

/* F1 in any of the program's dialogs asks the dialog's top-level window for help. */
LRESULT HELPMESSAGEFILTERHOOKFUNCTION(int code, WPARAM wParam, LPARAM lParam)
{
    MSG *msg = (MSG *)lParam;
    HWND w;

    if (code < 0)
        return DefHookProc(code, wParam, lParam, &PreviousMessageFilter);
    // Zero means a dialog's message; positive codes, such as a menu's, pass unfiltered.
    if (code > 0)
        return 0;

    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F1) {
        w = msg->hwnd;
        // Stops at the first non-child, because a top-level window's parent word would give its
        // owner.
        while ((GetWindowLong(w, GWL_STYLE) & WS_CHILD) && GetWindowWord(w, GWW_HWNDPARENT))
            w = (HWND)GetWindowWord(w, GWW_HWNDPARENT);
        PostMessage(w, HelpMessageId, 0, 0);
        // Nonzero swallows the key, so the dialog never sees F1.
        return 1;
    }
    return DefHookProc(code, wParam, lParam, &PreviousMessageFilter);
}
