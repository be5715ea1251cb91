/*
 * Builds the line main prints to stderr for a fault, whether or not it has a line number.
 */
#include "diagnostic.h"

namespace rc {

std::string format(const Diagnostic& diagnostic)
{
    if (diagnostic.line == 0)
        return diagnostic.file + ": " + diagnostic.message;
    return diagnostic.file + ":" + std::to_string(diagnostic.line) + ": " + diagnostic.message;
}

}  // namespace rc
