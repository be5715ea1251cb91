/*
 * Orders names byte by byte after folding each through ansi_upper, so the result follows
 * Windows-1252 code values and not the locale.
 */
#include "kernel/ansi_case.h"

#include <algorithm>

namespace plat {

unsigned char fold_case_1252(unsigned char c) { return ansi_upper(c); }

int compare_ignore_case_1252(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = fold_case_1252(static_cast<unsigned char>(a[i]));
        const unsigned char y = fold_case_1252(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    // The common part is equal, so the shorter text sorts first: "ab" against "ABC" gives -1.
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

}  // namespace plat
