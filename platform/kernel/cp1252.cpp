/*
 * Converts text between Windows-1252 and UTF-8, one Unicode character at a time. Both readers of
 * UTF-8 share decode_utf8, whose strict flag chooses between refusing the whole text and skipping
 * what does not fit. The way back needs at most three bytes a character, as Latin-1 and the
 * table's values all lie below 0x10000.
 */
#include "kernel/cp1252.h"

namespace plat {
namespace {

// 0x80 to 0x9F; the rest of the code page is Latin-1.
constexpr char32_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

char32_t cp1252_to_unicode(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
    return byte;
}

std::optional<unsigned char> unicode_to_cp1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    // Characters 0x80 to 0x9F also come here and, not being in the table, give nothing. U+20AC is
    // found at 0 and gives 0x80.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c && c != 0) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

namespace {

// Decodes UTF-8 into Windows-1252. Strict: nothing for a broken sequence or a character the
// code page lacks; else both are dropped.
std::optional<std::string> decode_utf8(std::string_view s, bool strict) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes. 0 marks a byte
        // that cannot start a sequence, 0x80 to 0xBF or 0xF8 and up.
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            if (strict) return std::nullopt;
            ++i;  // a broken sequence
            continue;
        }
        // The shift leaves just the lead byte's own bits: for C3 A4, 0xC3 & 0x1F is 3, and the
        // loop makes (3 << 6) | 0x24, which is 0xE4.
        char32_t c = len == 1 ? b : (b & (0x7F >> len));
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto cont = static_cast<unsigned char>(s[i + k]);
            ok = ok && (cont >> 6) == 2;
            c = (c << 6) | (cont & 0x3F);
        }
        // After a bad continuation only the lead byte is passed over, so a character right behind
        // it is still read: C3 41 gives "A".
        i += ok ? len : 1;
        if (!ok && strict) return std::nullopt;
        if (!ok) continue;
        if (auto byte = unicode_to_cp1252(c))
            out += static_cast<char>(*byte);
        else if (strict)
            return std::nullopt;
    }
    return out;
}

}  // namespace

// Without strict, decode_utf8 has no path to nullopt, so there is always a string here.
std::string utf8_to_cp1252(std::string_view s) { return *decode_utf8(s, false); }

std::optional<std::string> utf8_to_cp1252_exact(std::string_view s) { return decode_utf8(s, true); }

std::string cp1252_to_utf8(std::string_view text) {
    std::string out;
    for (char ch : text) {
        const char32_t c = cp1252_to_unicode(static_cast<unsigned char>(ch));
        // Drops the bytes the code page leaves undefined, but keeps a real NUL in the text.
        if (c == 0 && ch != 0) continue;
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
    return out;
}

}  // namespace plat
