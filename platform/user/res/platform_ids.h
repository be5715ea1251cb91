// Ids of the platform's own dialogs and their controls, shared by platform.rc and the code.
#pragma once

#define IDD_MESSAGEBOX       1
#define IDC_MESSAGEBOX_ICON  20
#define IDC_MESSAGEBOX_TEXT  21
