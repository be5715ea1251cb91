/* Password protection: the scramble shared with the other savers, and the password check
   when the saver is about to close. */
#pragma once

#include "win.h"

/* Every buffer for a password: 20 characters and the terminating zero. */
#define PASSWORD_BUFFER_SIZE 21

extern WORD WrongPasswordBoxUp;
extern WORD WrongPasswordBoxEnding;

void MixChar(unsigned char* c, WORD value);
void ScrambleText(char* text);
void ScramblePassword(char* text);
/* Overwrites a buffer that held a password, typed or scrambled, once it is no longer needed. */
void ClearPasswordText(char* text, int size);

int AskPasswordToClose(HWND window);
BOOL DLGGETPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL DLGINVALIDPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL DLGCHANGEPASSWORD(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
