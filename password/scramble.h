/* The password scramble shared with the other savers, and the wiping of password buffers.
   The saver's guardian links the same scramble to check the password again itself. */
#pragma once

#include "win.h"

/* Every buffer for a password: 20 characters and the terminating zero. */
#define PASSWORD_BUFFER_SIZE 21

void MixChar(unsigned char* c, WORD value);
void ScrambleText(char* text);
void ScramblePassword(char* text);
/* Overwrites a buffer that held a password, typed or scrambled, once it is no longer needed. */
void ClearPasswordText(char* text, int size);
