// Resource ids, shared by the resource script and the program's C++ sources.
#pragma once

// strings
#define IDS_PWPROTECTED      1000
#define IDS_INIFILE          1001
#define IDS_PWSECTION        1002
#define IDS_PWKEY            1003
#define IDS_PWMISMATCH       1004
#define IDS_CHANGEPWCAPTION  1005
#define IDS_OLDPWWRONG       1006
#define IDS_SAVERSECTION     1007

// icons
#define IDI_OLVENAR          100

// dialogs
#define IDD_INFO             150
#define IDD_CHANGEPASSWORD   2000
#define IDD_GETPASSWORD      2001
#define IDD_INVALIDPASSWORD  2002
#define IDD_CONFIGURE        2003

// controls of the configure dialog
#define IDC_INTERVAL         101
#define IDC_PWPROTECTED      108
#define IDC_SETPASSWORD      109
#define IDC_INFO             111
#define IDC_FONT             112

// controls of the change-password dialog
#define IDC_OLDPASSWORDLABEL     100
#define IDC_NEWPASSWORDLABEL     101
#define IDC_REPEATPASSWORDLABEL  102
#define IDC_OLDPASSWORD          104
#define IDC_NEWPASSWORD          105
#define IDC_REPEATPASSWORD       106

// the password dialogs' controls
#define IDC_PASSWORDLABEL    103
#define IDC_PASSWORD         107
#define IDC_PASSWORDICON     108
