// Windows-1252, the program's code page, and Unicode at the platform's edges.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plat {

// The Unicode character of a Windows-1252 byte; 0 for the five bytes the code page leaves out.
char32_t cp1252_to_unicode(unsigned char byte);
// The Windows-1252 byte of a Unicode character, if the code page has it.
std::optional<unsigned char> unicode_to_cp1252(char32_t c);
// UTF-8 text in Windows-1252; characters the code page lacks are dropped.
std::string utf8_to_cp1252(std::string_view utf8);
// The same, but nothing at all when the text is not clean UTF-8 or holds such a character.
std::optional<std::string> utf8_to_cp1252_exact(std::string_view utf8);
std::string cp1252_to_utf8(std::string_view text);

}  // namespace plat
