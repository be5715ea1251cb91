/* The saver shell: program entry, the saver window and its default behaviour. */
#pragma once

#include "win.h"

extern HINSTANCE AppInstance;
extern char SaverSection[40];
extern UINT HelpMessageId;
extern HWND SaverWindow;

/* The program's entry, called once by the platform's start-up. */
int SaverEntry(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
int CreateSaverWindow(HINSTANCE instance, HINSTANCE previous);
LRESULT HELPMESSAGEFILTERHOOKFUNCTION(int code, WPARAM wParam, LPARAM lParam);
LRESULT SaverDefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
