/* The change-password dialog: sets the first password, or changes or clears the stored one
   after the old one has been typed. The new password is written at once. */
#include "config/config.h"
#include "olvenar.h"
#include "password/password.h"
#include "shell/shell.h"

char StoredPassword[PASSWORD_BUFFER_SIZE];
HWND OldPasswordEdit;
HWND NewPasswordEdit;
HWND RepeatPasswordEdit;
HWND OldPasswordLabel;
HWND NewPasswordLabel;
HWND RepeatPasswordLabel;
HWND ChangeOkButton;
WORD HelpStarted;

static void EnableNewPasswordFields(BOOL enable)
{
    EnableWindow(NewPasswordEdit, enable);
    EnableWindow(NewPasswordLabel, enable);
    EnableWindow(RepeatPasswordEdit, enable);
    EnableWindow(RepeatPasswordLabel, enable);
}

static void StopHelp(HWND dialog)
{
    if (HelpStarted)
        WinHelp(dialog, HelpFileName, HELP_QUIT, 0);
}

static BOOL InitChangePassword(HWND dialog)
{
    OldPasswordEdit = GetDlgItem(dialog, IDC_OLDPASSWORD);
    NewPasswordEdit = GetDlgItem(dialog, IDC_NEWPASSWORD);
    RepeatPasswordEdit = GetDlgItem(dialog, IDC_REPEATPASSWORD);
    ChangeOkButton = GetDlgItem(dialog, IDOK);
    OldPasswordLabel = GetDlgItem(dialog, IDC_OLDPASSWORDLABEL);
    NewPasswordLabel = GetDlgItem(dialog, IDC_NEWPASSWORDLABEL);
    RepeatPasswordLabel = GetDlgItem(dialog, IDC_REPEATPASSWORDLABEL);

    PostMessage(OldPasswordEdit, EM_LIMITTEXT, 20, 0);
    PostMessage(NewPasswordEdit, EM_LIMITTEXT, 20, 0);
    PostMessage(RepeatPasswordEdit, EM_LIMITTEXT, 20, 0);

    GetPrivateProfileString(PasswordSection, PasswordKey, "", StoredPassword, sizeof StoredPassword, IniFileName);

    if (StoredPassword[0]) {
        EnableNewPasswordFields(FALSE);
        SetFocus(OldPasswordEdit);
    } else {
        EnableWindow(OldPasswordEdit, FALSE);
        EnableWindow(OldPasswordLabel, FALSE);
        SendMessage(dialog, DM_SETDEFID, IDCANCEL, 0);
        EnableWindow(ChangeOkButton, FALSE);
        SetFocus(NewPasswordEdit);
    }
    return FALSE;
}

/* Only whether something was typed counts here; the old password is checked at OK. */
static void OldPasswordChanged(HWND dialog)
{
    char oldPassword[PASSWORD_BUFFER_SIZE];

    GetDlgItemText(dialog, IDC_OLDPASSWORD, oldPassword, sizeof oldPassword);
    EnableNewPasswordFields(oldPassword[0] != 0);
    ClearPasswordText(oldPassword, sizeof oldPassword);
}

static void NewPasswordChanged(HWND dialog)
{
    char newPassword[PASSWORD_BUFFER_SIZE];

    GetDlgItemText(dialog, IDC_NEWPASSWORD, newPassword, sizeof newPassword);
    if (StoredPassword[0]) {
        EnableWindow(ChangeOkButton, TRUE);
    } else {
        /* A first password needs something typed: until then Enter cancels. */
        SendMessage(dialog, DM_SETDEFID, newPassword[0] ? IDOK : IDCANCEL, 0);
        EnableWindow(ChangeOkButton, newPassword[0] != 0);
    }
    ClearPasswordText(newPassword, sizeof newPassword);
}

static BOOL AcceptNewPassword(HWND dialog)
{
    char oldPassword[PASSWORD_BUFFER_SIZE];
    char newPassword[PASSWORD_BUFFER_SIZE];
    char repeatPassword[PASSWORD_BUFFER_SIZE];
    BOOL accepted = FALSE;

    GetDlgItemText(dialog, IDC_OLDPASSWORD, oldPassword, sizeof oldPassword);
    ScramblePassword(oldPassword);
    GetDlgItemText(dialog, IDC_NEWPASSWORD, newPassword, sizeof newPassword);
    GetDlgItemText(dialog, IDC_REPEATPASSWORD, repeatPassword, sizeof repeatPassword);

    if (StoredPassword[0] && lstrcmpi(oldPassword, StoredPassword) != 0) {
        MessageBox(dialog, OldPasswordWrongText, ChangePasswordCaption, MB_OK | MB_ICONHAND);
        /* Clearing the old password greys the new fields again, through its notification. */
        SetDlgItemText(dialog, IDC_NEWPASSWORD, "");
        SetDlgItemText(dialog, IDC_REPEATPASSWORD, "");
        SetDlgItemText(dialog, IDC_OLDPASSWORD, "");
        SetFocus(OldPasswordEdit);
    } else if (lstrcmpi(newPassword, repeatPassword) != 0) {
        MessageBox(dialog, PasswordMismatchText, ChangePasswordCaption, MB_OK | MB_ICONHAND);
        SetDlgItemText(dialog, IDC_NEWPASSWORD, "");
        SetDlgItemText(dialog, IDC_REPEATPASSWORD, "");
        SetFocus(NewPasswordEdit);
    } else {
        ScramblePassword(newPassword);
        /* A password that did not reach the file must not look set: the dialog stays, with
           what was typed, and the stored one is as it was (the write is all or nothing). */
        if (WritePrivateProfileString(PasswordSection, PasswordKey, newPassword, IniFileName)) {
            EndDialog(dialog, 1);
            StopHelp(dialog);
            accepted = TRUE;
        } else {
            ShowNotSavedBox(dialog, PasswordNotSavedText);
        }
    }
    ClearPasswordText(oldPassword, sizeof oldPassword);
    ClearPasswordText(newPassword, sizeof newPassword);
    ClearPasswordText(repeatPassword, sizeof repeatPassword);
    return accepted;
}

BOOL DLGCHANGEPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        return InitChangePassword(dialog);

    case WM_COMMAND:
        /* Every notification of an edit runs its handler, whatever its code. */
        switch (LOWORD(wParam)) {
        case IDC_OLDPASSWORD:
            OldPasswordChanged(dialog);
            return FALSE;
        case IDC_NEWPASSWORD:
            NewPasswordChanged(dialog);
            return FALSE;
        case IDOK:
            return AcceptNewPassword(dialog);
        case IDCANCEL:
            EndDialog(dialog, 0);
            StopHelp(dialog);
            return FALSE;
        default:
            return FALSE;
        }
    }
    if (HelpMessageId && message == HelpMessageId) {
        HelpStarted = (WORD)WinHelp(dialog, HelpFileName, HELP_CONTEXT, 9000);
        if (!HelpStarted)
            MessageBox(dialog, NoHelpText, SaverTitle, MB_OK);
        return FALSE;
    }
    return FALSE;
}
