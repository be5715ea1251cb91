/*
 * Maps Windows-1252 bytes to code points, by table in the one irregular range and unchanged
 * elsewhere, and joins them into UTF-8.
 */
#include "gdi/font_encoding.h"

#include <array>

namespace plat::fontdetail {

namespace {

// 0x80-0x9F, the only range where Windows-1252 differs from Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // € . ‚ ƒ „ … † ‡
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // ˆ ‰ Š ‹ Œ . Ž .
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // . ‘ ’ “ ” • – —
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // ˜ ™ š › œ . ž Ÿ
};

// Writes three bytes at most, which is enough because no code point passed here is above U+FFFF:
// 0x20AC becomes E2 82 AC.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

char32_t cp1252_to_unicode(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return kHighControls[byte - 0x80];
    return byte;
}

std::string cp1252_to_utf8(std::string_view text) {
    std::string out;
    // Only a first guess: a byte from 0x80 up can take two or three, and the string then grows.
    out.reserve(text.size());
    for (const char ch : text) {
        const char32_t c = cp1252_to_unicode(static_cast<unsigned char>(ch));
        // A zero byte also maps to 0 and is dropped like the undefined ones.
        if (c != 0) append_utf8(out, c);
    }
    return out;
}

}  // namespace plat::fontdetail
