/* Password protection: the scramble shared with the other savers (password/scramble.h), and
   the password dialogs. */
#pragma once

#include "password/scramble.h"
#include "win.h"

extern WORD WrongPasswordBoxUp;
extern WORD WrongPasswordBoxEnding;

int AskPasswordToClose(HWND window);
BOOL DLGGETPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL DLGINVALIDPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL DLGCHANGEPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
