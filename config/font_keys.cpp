/* The clock font's keys in the saver's section: one table for reading, writing and hack mode. */
#include <stddef.h>
#include <string.h>

#include "config/config.h"

// Ties each numeric LOGFONT field to its key by size and offset, so that loading and saving can
// loop over one table instead of naming the fields. The two functions turn an entry into a read or
// write of that field's bytes. The face name is text and stays outside the table.
const char FontHeightKey[] = "FontHeight";
const char FontFaceNameKey[] = "FontFaceName";

const FONTKEY FontKeys[FONT_KEY_COUNT] = {
    {FontHeightKey, sizeof(short), offsetof(LOGFONT, lfHeight)},
    {"FontWidth", sizeof(short), offsetof(LOGFONT, lfWidth)},
    {"FontEscapement", sizeof(short), offsetof(LOGFONT, lfEscapement)},
    {"FontOrientation", sizeof(short), offsetof(LOGFONT, lfOrientation)},
    {"FontWeight", sizeof(short), offsetof(LOGFONT, lfWeight)},
    {"FontItalic", sizeof(BYTE), offsetof(LOGFONT, lfItalic)},
    {"FontUnderline", sizeof(BYTE), offsetof(LOGFONT, lfUnderline)},
    {"FontStrikeOut", sizeof(BYTE), offsetof(LOGFONT, lfStrikeOut)},
    {"FontCharSet", sizeof(BYTE), offsetof(LOGFONT, lfCharSet)},
    {"FontOutPrecision", sizeof(BYTE), offsetof(LOGFONT, lfOutPrecision)},
    {"FontClipPrecision", sizeof(BYTE), offsetof(LOGFONT, lfClipPrecision)},
    {"FontQuality", sizeof(BYTE), offsetof(LOGFONT, lfQuality)},
    {"FontPitchAndFamily", sizeof(BYTE), offsetof(LOGFONT, lfPitchAndFamily)},
};

short GetFontKeyValue(const LOGFONT *font, const FONTKEY *key)
{
    const BYTE *field = (const BYTE *)font + key->Offset;
    short value;
    BYTE small;

    // Size picks the path: two bytes are copied as a signed short, so a height of -13 stays -13,
    // while a byte is widened unsigned, so 200 stays 200.
    if (key->Size == sizeof(short)) {
        memcpy(&value, field, sizeof value);
        return value;
    }
    small = *field;
    return small;
}

void SetFontKeyValue(LOGFONT *font, const FONTKEY *key, UINT value)
{
    BYTE *field = (BYTE *)font + key->Offset;
    // Only the low 16 or 8 bits are kept: 65523 becomes -13 in a short field.
    short wide = (short)value;
    BYTE small = (BYTE)value;

    if (key->Size == sizeof(short))
        memcpy(field, &wide, sizeof wide);
    else
        *field = small;
}
