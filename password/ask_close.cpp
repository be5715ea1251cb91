/* The password check on close: the enter-password dialog, with the wrong-password box
   nested in it. */
#include "config/config.h"
#include "olvenar.h"
#include "password/password.h"
#include "shell/shell.h"

// Nonzero while the wrong-password box is open; DLGGETPASSWORD then lets itself be deactivated in
// the box's favour.
WORD WrongPasswordBoxUp;
// Set once the wrong-password box has been answered, so that its own hold on activation lets go.
WORD WrongPasswordBoxEnding;

static FARPROC InvalidPasswordProc;

// Returns 1 when the saver may close: protection is off, or the dialog ended with 1. A cancel, a
// wrong password or a dialog that could not be made gives 0, so a failure keeps the saver up.
int AskPasswordToClose(HWND window)
{
    HINSTANCE instance = (HINSTANCE)GetWindowWord(window, GWW_HINSTANCE);
    FARPROC proc;
    int result;

    if ((WORD)GetPrivateProfileInt(SaverSection, PWProtectedKey, 0, IniFileName) == 0)
        return 1;
    proc = MakeProcInstance((FARPROC)DLGGETPASSWORD, instance);
    if (!proc)
        return 0;
    result = DialogBox(instance, MAKEINTRESOURCE(IDD_GETPASSWORD), window, proc);
    FreeProcInstance(proc);
    return result == 1 ? 1 : 0;
}

static BOOL InitGetPassword(HWND dialog)
{
    RECT r;
    short x, y;

    SendDlgItemMessage(dialog, IDC_PASSWORDICON, STM_SETICON, (WPARAM)LoadIcon(0, IDI_EXCLAMATION), 0);
    SetWindowText(dialog, SaverTitle);
    GetWindowRect(dialog, &r);
    // r.left - r.right is the width negated, so adding half of it centres the dialog: on a 640
    // wide screen a 300 wide dialog gets 320 - 150 = 170.
    x = (short)((short)(GetSystemMetrics(SM_CXSCREEN) / 2) + (short)(r.left - r.right) / 2);
    y = (short)((short)(GetSystemMetrics(SM_CYSCREEN) / 2) + (short)(r.top - r.bottom) / 2);
    MoveWindow(dialog, x, y, r.right - r.left, r.bottom - r.top, FALSE);
    PostMessage(GetDlgItem(dialog, IDC_PASSWORD), EM_LIMITTEXT, 20, 0);
    ShowWindow(dialog, SW_SHOWNORMAL);
    // Greys Close in this window's own copy of the system menu; GetSystemMenu with TRUE drops that
    // copy again before the dialog ends unsuccessfully.
    EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
    return 1;
}

/* OK: the typed password against the stored one; a wrong one shows the wrong-password box.
   Either way the dialog ends. */
static BOOL CheckPassword(HWND dialog)
{
    char typed[PASSWORD_BUFFER_SIZE];
    char stored[PASSWORD_BUFFER_SIZE];
    HINSTANCE instance;
    int right;

    GetDlgItemText(dialog, IDC_PASSWORD, typed, sizeof typed);
    GetPrivateProfileString(PasswordSection, PasswordKey, "", stored, sizeof stored, IniFileName);
    // The stored password is in scrambled form, so the typed one is scrambled too and the results
    // are compared, ignoring case.
    ScramblePassword(typed);
    right = lstrcmpi(stored, typed) == 0;
    // Both buffers are cleared before the branch, so neither text stays on the stack while the
    // wrong-password box waits for an answer.
    ClearPasswordText(typed, sizeof typed);
    ClearPasswordText(stored, sizeof stored);
    if (right) {
        EndDialog(dialog, 1);
        return 1;
    }

    instance = (HINSTANCE)GetWindowWord(dialog, GWW_HINSTANCE);
    // Must be set before DialogBox, because opening the box deactivates this dialog, which would
    // otherwise resist.
    WrongPasswordBoxUp = 1;
    InvalidPasswordProc = MakeProcInstance((FARPROC)DLGINVALIDPASSWORD, instance);
    DialogBox(instance, MAKEINTRESOURCE(IDD_INVALIDPASSWORD), dialog, InvalidPasswordProc);
    FreeProcInstance(InvalidPasswordProc);
    InvalidPasswordProc = 0;
    WrongPasswordBoxUp = 0;
    GetSystemMenu(dialog, TRUE);
    EndDialog(dialog, 0);
    return 0;
}

BOOL DLGGETPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        return InitGetPassword(dialog);
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
    case WM_NCACTIVATE:
        /* Held in front while it asks, unless the wrong-password box is up over it. */
        if (wParam == 0 && !WrongPasswordBoxUp)
            return 1;
        return 0;
    case WM_COMMAND:
        if (wParam == IDOK)
            return CheckPassword(dialog);
        if (wParam == IDCANCEL) {
            GetSystemMenu(dialog, TRUE);
            EndDialog(dialog, 0);
            return 0;
        }
        return 0;
    case WM_SYSCOMMAND:
        if (wParam == SC_NEXTWINDOW || wParam == SC_PREVWINDOW)
            return WrongPasswordBoxUp ? 0 : 1;
        if (wParam == SC_CLOSE || wParam == SC_TASKLIST || wParam == SC_HOTKEY)
            return 1;
        return 0;
    }
    return 0;
}

BOOL DLGINVALIDPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        // The flag is still 1 from an earlier box, so each new one resets it.
        WrongPasswordBoxEnding = 0;
        SendDlgItemMessage(dialog, IDC_PASSWORDICON, STM_SETICON, (WPARAM)LoadIcon(0, IDI_HAND), 0);
        ShowWindow(dialog, SW_SHOWNORMAL);
        SetWindowText(dialog, SaverTitle);
        return 1;
    case WM_COMMAND:
        // Set before EndDialog, whose closing deactivates the box and would otherwise be held by
        // WM_NCACTIVATE. Any command ends the box, whichever control sent it.
        WrongPasswordBoxEnding = 1;
        EndDialog(dialog, 1);
        return 1;
    case WM_NCACTIVATE:
        if (wParam == 0 && !WrongPasswordBoxEnding)
            return 1;
        return 0;
    case WM_SYSCOMMAND:
        if (wParam == SC_NEXTWINDOW || wParam == SC_PREVWINDOW)
            return 1;
        if (wParam == SC_TASKLIST || wParam == SC_HOTKEY)
            return 1;
        return 0;
    }
    return 0;
}
