// What goes wrong while compiling resources, and results that carry it.
#pragma once

#include <string>

#include "base/result.h"

namespace rc {

// A fault in an input file. line 0: the fault concerns the file as a whole.
struct Diagnostic {
    std::string file;
    int line = 0;
    std::string message;
};

// "FILE:LINE: message", or "FILE: message" without a line.
std::string format(const Diagnostic& diagnostic);

// A value or the fault that says why there is none: the platform's one result type.
template <class T, class E = Diagnostic>
using Outcome = plat::Result<T, E>;

}  // namespace rc
