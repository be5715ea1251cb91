/* Settings and configuration: control.ini's layout, the loaded texts, the configure dialog. */
#pragma once

#include "win.h"

struct SAVERSETTINGS {
    WORD Speed;
    WORD PWProtected;
    LOGFONT ClockFont;
};

extern SAVERSETTINGS SaverSettings;

/* A number of the clock font's in the saver's section: its key, and the LOGFONT field it holds
   (Size bytes at Offset). FontKeys lists them in the order they are read and written, the face
   name after them. */
struct FONTKEY {
    const char *Key;
    unsigned Size;
    unsigned Offset;
};

#define FONT_KEY_COUNT 13
extern const FONTKEY FontKeys[FONT_KEY_COUNT];
extern const char FontHeightKey[];
extern const char FontFaceNameKey[];

short GetFontKeyValue(const LOGFONT *font, const FONTKEY *key);
void SetFontKeyValue(LOGFONT *font, const FONTKEY *key, UINT value);

extern char PWProtectedKey[22];
extern char IniFileName[13];
extern char PasswordSection[22];
extern char PasswordKey[16];
extern char PasswordMismatchText[255];
extern char ChangePasswordCaption[30];
extern char OldPasswordWrongText[255];

extern const char SaverTitle[40];
extern const char CollectionSection[];
extern char HelpFileName[14];
extern char NoHelpText[256];
extern const char SettingsNotSavedText[];
extern const char PasswordNotSavedText[];

void LoadSaverTexts(void);
void LoadSettings(void);
BOOL WriteIntSetting(LPCSTR section, LPCSTR key, short value);
void ShowNotSavedBox(HWND owner, LPCSTR whatText);

extern HWND OkButtonWindow;
extern HWND SetPasswordButtonWindow;

int RunConfigureDialog(HINSTANCE instance, int ownerIsActiveWindow);
int RegisterConfigClasses(HINSTANCE instance);
BOOL SCREENSAVERCONFIGUREDIALOG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL ABOUTDLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
int ChooseClockFont(HWND owner);
void ShowInfoDialog(HWND owner);
