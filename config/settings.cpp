/* The settings store: the saver's values in control.ini and the texts of the string table. */
#include "config/config.h"

#include "olvenar.h"
#include "shell/saver_names.h"
#include "shell/shell.h"

// Holds the saver's settings and user-visible texts in globals, and moves the settings between
// control.ini and memory. LoadSaverTexts has to run before LoadSettings and before any write,
// because the file name and the password-protection key used there come from the string table.
// LoadSettings then fills SaverSettings, which the configure dialog edits and stores again through
// WriteIntSetting.
SAVERSETTINGS SaverSettings;

char PWProtectedKey[22];
char IniFileName[13];
char PasswordSection[22];
char PasswordKey[16];
char PasswordMismatchText[255];
char ChangePasswordCaption[30];
char OldPasswordWrongText[255];

const char SaverTitle[40] = "OLVENAR: DAD 4";
const char CollectionSection[] = COLLECTION_SECTION;
char HelpFileName[14] = "olvenar.hlp";
// The literal is split after \xE4 because a hex escape takes every hex digit that follows, and the
// d of "digt" is one.
char NoHelpText[256] = "Die Hilfe kann nicht angezeigt werden: Die Hilfedatei olvenar.hlp fehlt oder ist besch\xE4" "digt.";
const char SettingsNotSavedText[] = "Die Einstellungen konnten nicht gespeichert werden.";
const char PasswordNotSavedText[] = "Das Kennwort konnte nicht gespeichert werden.";

void LoadSaverTexts(void)
{
    // sizeof gives the limit only while these stay arrays; a longer resource text is cut to fit,
    // here to 21 characters and the terminator.
    LoadString(AppInstance, IDS_PWPROTECTED, PWProtectedKey, sizeof PWProtectedKey);
    LoadString(AppInstance, IDS_INIFILE, IniFileName, sizeof IniFileName);
    LoadString(AppInstance, IDS_PWSECTION, PasswordSection, sizeof PasswordSection);
    LoadString(AppInstance, IDS_PWKEY, PasswordKey, sizeof PasswordKey);
    LoadString(AppInstance, IDS_PWMISMATCH, PasswordMismatchText, sizeof PasswordMismatchText);
    LoadString(AppInstance, IDS_CHANGEPWCAPTION, ChangePasswordCaption, sizeof ChangePasswordCaption);
    LoadString(AppInstance, IDS_OLDPWWRONG, OldPasswordWrongText, sizeof OldPasswordWrongText);
}

void LoadSettings(void)
{
    LOGFONT *font = &SaverSettings.ClockFont;
    int i;

    // The cast undoes the signed form WriteIntSetting stores: a speed of 40000 is written as
    // -25536 and becomes 40000 again here.
    SaverSettings.Speed = (WORD)GetPrivateProfileInt(SaverSection, "Speed", 250, IniFileName);
    SaverSettings.PWProtected = (WORD)GetPrivateProfileInt(SaverSection, PWProtectedKey, 0, IniFileName);

    // A font key absent from the file sets its field to 0, so nothing from an earlier load
    // survives.
    for (i = 0; i < FONT_KEY_COUNT; i++)
        SetFontKeyValue(font, &FontKeys[i], GetPrivateProfileInt(SaverSection, FontKeys[i].Key, 0, IniFileName));

    GetPrivateProfileString(SaverSection, FontFaceNameKey, "MS Sans Serif", font->lfFaceName, sizeof font->lfFaceName,
                            IniFileName);
}

BOOL WriteIntSetting(LPCSTR section, LPCSTR key, short value)
{
    char text[40];

    wsprintf(text, "%d", value);
    // The result goes back to the caller, since SaveSettings stops at the first FALSE.
    return WritePrivateProfileString(section, key, text, IniFileName);
}

/* A write that failed: what was not saved, and why, so the user does not take it as done. */
void ShowNotSavedBox(HWND owner, LPCSTR whatText)
{
    char reason[128];
    char text[256];

    GetProfileWriteFailureText(reason, sizeof reason);
    // wsprintf knows no buffer size: with a reason of up to 127 characters and two line breaks,
    // whatText may have at most 126.
    wsprintf(text, "%s\n\n%s", whatText, reason);
    MessageBox(owner, text, SaverTitle, MB_OK | MB_ICONHAND);
}
