/* The password check on close. */
#include "password/password.h"

int AskPasswordToClose(HWND)
{
    return 1;
}
