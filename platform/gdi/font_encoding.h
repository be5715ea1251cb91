// Windows-1252 text as Unicode: for glyph lookup and for face names handed to fontconfig.
#pragma once

#include <string>
#include <string_view>

namespace plat::fontdetail {

// The code point of one Windows-1252 byte; 0 for the five bytes the code page leaves undefined.
char32_t cp1252_to_unicode(unsigned char byte);

// The text in UTF-8, undefined bytes dropped.
std::string cp1252_to_utf8(std::string_view text);

}  // namespace plat::fontdetail
