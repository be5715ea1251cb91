// Letter case in the platform's ANSI character set: a-z and the letters E0-FE except F7 (the
// division sign) have capitals 20 below them. Nothing else changes, š, œ, ž and ÿ included,
// so that texts upper-cased here match those of every other program on the platform.
#pragma once

#include <string_view>

namespace plat {

constexpr unsigned char ansi_upper(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<unsigned char>(c - 0x20);
    return c;
}

// Letter case folded the Windows-1252 way, for comparing names.
unsigned char fold_case_1252(unsigned char c);
int compare_ignore_case_1252(std::string_view a, std::string_view b);

}  // namespace plat
