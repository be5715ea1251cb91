// Text helpers of the kernel and user libraries.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "kernel/ansi_case.h"
#include "kernel/ansi_case.h"
#include "win.h"

int lstrcmpi(LPCSTR a, LPCSTR b) {
    return plat::compare_ignore_case_1252(a ? a : "", b ? b : "");
}

LPSTR AnsiUpper(LPSTR text) {
    if (!text) return text;
    for (char* c = text; *c; ++c) *c = static_cast<char>(plat::ansi_upper(static_cast<unsigned char>(*c)));
    return text;
}

int lstrcmp(LPCSTR a, LPCSTR b) { return std::strcmp(a ? a : "", b ? b : ""); }

LPSTR lstrcpy(LPSTR dest, LPCSTR source) {
    if (!dest) return nullptr;
    return std::strcpy(dest, source ? source : "");
}

int lstrlen(LPCSTR text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

// The era's formatter writes at most 1024 bytes; the program's formats are its own.
int wsprintf(LPSTR buffer, LPCSTR format, ...) {
    if (!buffer || !format) return 0;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, 1024, format, args);
    va_end(args);
    return n < 0 ? 0 : (n > 1023 ? 1023 : n);
}
