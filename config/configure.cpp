/* Configure mode: the configure dialog with its font choice, and the Info dialog. */
#include "config/config.h"

#include "olvenar.h"
#include "password/password.h"
#include "shell/shell.h"

HWND OkButtonWindow;
HWND SetPasswordButtonWindow;

int RunConfigureDialog(HINSTANCE instance, int ownerIsActiveWindow)
{
    FARPROC dialogProc;
    HWND owner;

    dialogProc = MakeProcInstance((FARPROC)SCREENSAVERCONFIGUREDIALOG, instance);
    if (!dialogProc)
        return 0;
    owner = ownerIsActiveWindow ? GetActiveWindow() : 0;
    if (RegisterConfigClasses(instance)) {
        SaverWindow = 0;
        DialogBox(instance, MAKEINTRESOURCE(IDD_CONFIGURE), owner, dialogProc);
    }
    FreeProcInstance(dialogProc);
    return 1;
}

/* The configure dialog's controls are all of the platform's own classes. */
int RegisterConfigClasses(HINSTANCE)
{
    return 1;
}

static BOOL InitConfigureDialog(HWND dialog)
{
    char unreadableText[256];

    LoadSaverTexts();
    LoadSettings();
    /* A file that is there but cannot be read gives the defaults: the user is told before
       taking them for the saved settings. */
    if (GetProfileReadFailureText(unreadableText, sizeof unreadableText))
        MessageBox(dialog, unreadableText, SaverTitle, MB_OK | MB_ICONEXCLAMATION);
    SetDlgItemInt(dialog, IDC_INTERVAL, SaverSettings.Speed, FALSE);
    SendDlgItemMessage(dialog, IDC_PWPROTECTED, BM_SETCHECK, SaverSettings.PWProtected, 0);
    SetPasswordButtonWindow = GetDlgItem(dialog, IDC_SETPASSWORD);
    EnableWindow(SetPasswordButtonWindow, SaverSettings.PWProtected != 0);
    OkButtonWindow = GetDlgItem(dialog, IDOK);
    return TRUE;
}

/* All sixteen keys, changed or not, in the order LoadSettings reads them; the first write
   that fails stops the rest, so the user is told once. */
static BOOL SaveSettings(HWND dialog)
{
    const LOGFONT *font = &SaverSettings.ClockFont;
    int i;

    SaverSettings.Speed = (WORD)GetDlgItemInt(dialog, IDC_INTERVAL, 0, FALSE);
    SaverSettings.PWProtected = (WORD)IsDlgButtonChecked(dialog, IDC_PWPROTECTED);

    if (!WriteIntSetting(SaverSection, "Speed", (short)SaverSettings.Speed) ||
        !WriteIntSetting(SaverSection, PWProtectedKey, (short)SaverSettings.PWProtected))
        return FALSE;
    for (i = 0; i < FONT_KEY_COUNT; i++)
        if (!WriteIntSetting(SaverSection, FontKeys[i].Key, GetFontKeyValue(font, &FontKeys[i])))
            return FALSE;
    return WritePrivateProfileString(SaverSection, FontFaceNameKey, font->lfFaceName, IniFileName);
}

/* The check box has already moved its mark; the value and the button follow it. */
static void TogglePasswordProtection(HWND dialog)
{
    SaverSettings.PWProtected ^= 1;
    CheckDlgButton(dialog, IDC_PWPROTECTED, SaverSettings.PWProtected);
    EnableWindow(SetPasswordButtonWindow, SaverSettings.PWProtected != 0);
}

static void ChangePassword(HWND dialog)
{
    FARPROC dialogProc;

    dialogProc = MakeProcInstance((FARPROC)DLGCHANGEPASSWORD, AppInstance);
    if (!dialogProc)
        return;
    DialogBox(AppInstance, MAKEINTRESOURCE(IDD_CHANGEPASSWORD), dialog, dialogProc);
    FreeProcInstance(dialogProc);
    SendMessage(dialog, WM_NEXTDLGCTL, OkButtonWindow, 1);
}

BOOL SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        return InitConfigureDialog(dialog);

    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            /* Settings that did not reach the file keep the dialog open, to try again or cancel. */
            if (!SaveSettings(dialog)) {
                ShowNotSavedBox(dialog, SettingsNotSavedText);
                return TRUE;
            }
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        case IDC_PWPROTECTED:
            TogglePasswordProtection(dialog);
            return FALSE;
        case IDC_SETPASSWORD:
            ChangePassword(dialog);
            return FALSE;
        case IDC_INFO:
            ShowInfoDialog(dialog);
            return FALSE;
        case IDC_FONT:
            ChooseClockFont(dialog);
            return FALSE;
        default:
            return FALSE;
        }
    }
    if (HelpMessageId && message == HelpMessageId) {
        ShowInfoDialog(dialog);
        return FALSE;
    }
    return FALSE;
}

int ChooseClockFont(HWND owner)
{
    LOGFONT font;
    CHOOSEFONT choice = {}; /* every field zero but those set here */
    int chosen;

    font = SaverSettings.ClockFont;
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = owner;
    choice.lpLogFont = &font;
    choice.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_ANSIONLY;
    choice.nFontType = SCREEN_FONTTYPE;
    chosen = ChooseFont(&choice);
    /* The chosen font reaches the file with the configure dialog's OK. */
    if (chosen)
        SaverSettings.ClockFont = font;
    return chosen;
}

void ShowInfoDialog(HWND owner)
{
    FARPROC dialogProc;

    dialogProc = MakeProcInstance((FARPROC)ABOUTDLGPROC, AppInstance);
    if (!dialogProc)
        return;
    DialogBoxParam(AppInstance, MAKEINTRESOURCE(IDD_INFO), owner, dialogProc, 0);
    FreeProcInstance(dialogProc);
}

BOOL ABOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, 1);
        return TRUE;
    default:
        return FALSE;
    }
}
