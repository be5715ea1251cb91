// Integer expressions of a resource script: numbers, names, unary minus, + - | and
// parentheses, with C's precedence (| binds loosest).
#pragma once

#include <cstdint>

#include "diagnostic.h"
#include "symbols.h"
#include "token.h"

namespace rc {

// Reads one expression; it ends at the first token that cannot continue it.
Outcome<std::int64_t> evaluate(TokenSource& tokens, const Symbols& symbols);

// A style expression: its terms are OR-ed into base from left to right, and a term after
// NOT clears its bits instead ("WS_BORDER | NOT WS_TABSTOP").
Outcome<std::uint32_t> evaluate_style(TokenSource& tokens, const Symbols& symbols, std::uint32_t base);

}  // namespace rc
