/* The password scramble: every password is upper-cased and scrambled in place, and only
   scrambled forms are stored and compared. Other programs share the stored form, so the
   scramble must stay exactly as it is. */
#include "password/scramble.h"

/* Whether a step's result may stand: no control characters, no blank, none of the
   characters that the profile file's syntax gives a meaning (= [ ]). */
static int AcceptableChar(unsigned char r)
{
    if (r <= 0x20)
        return 0;
    if (r == 0x3D || r == 0x5B || r == 0x5D)
        return 0;
    if (r <= 0x7E)
        return 1;
    if (r == 0x91 || r == 0x92)
        return 1;
    if (r <= 0x9F)
        return 0;
    return 1;
}

void MixChar(unsigned char* c, WORD value)
{
    unsigned char r = (unsigned char)(*c ^ (unsigned char)(value & 0xFF));
    if (AcceptableChar(r))
        *c = r;
}

void ScrambleText(char* text)
{
    int n = lstrlen(text);
    int j;
    unsigned char c;

    if (n == 0)
        return;

    /* Pass 1, forward. */
    for (j = 0; j < n; j++) {
        c = (unsigned char)text[j];
        if (j == 0) {
            MixChar(&c, (WORD)n);
            MixChar(&c, 0x2A);
        } else {
            MixChar(&c, (WORD)n);
            MixChar(&c, (WORD)j);
            MixChar(&c, (unsigned char)text[j - 1]);
        }
        text[j] = (char)c;
    }
    if (n == 1)
        return;

    /* Pass 2, backward. */
    for (j = n - 1; j >= 0; j--) {
        c = (unsigned char)text[j];
        if (j == n - 1) {
            MixChar(&c, (WORD)n);
            MixChar(&c, 0x2A);
        } else {
            MixChar(&c, (WORD)n);
            MixChar(&c, (WORD)j);
            MixChar(&c, (unsigned char)text[j + 1]);
        }
        text[j] = (char)c;
    }
}

void ScramblePassword(char* text)
{
    AnsiUpper(text);
    ScrambleText(text);
}

void ClearPasswordText(char* text, int size)
{
    /* Through a volatile pointer, so that the compiler keeps the stores. */
    volatile char* p = text;
    int i;
    for (i = 0; i < size; i++)
        p[i] = 0;
}
