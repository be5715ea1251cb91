/*
 * Evaluates expressions directly from the token stream, without building a tree. Each precedence
 * level is a method that calls the next tighter one: bit_or, sum, unary, primary, and back to
 * bit_or for parentheses. Operators are peeked at before they are taken, so the token that ends an
 * expression stays for the caller. A fault returns at once through all levels as an Outcome.
 */
#include "expression.h"

namespace rc {
namespace {

class Evaluator {
public:
    Evaluator(TokenSource& tokens, const Symbols& symbols) : tokens_(tokens), symbols_(symbols) {}

    Outcome<std::int64_t> bit_or()
    {
        auto left = sum();
        while (left.ok() && tokens_.peek().is_punct('|')) {
            tokens_.take();
            auto right = sum();
            if (!right.ok())
                return right;
            left = left.value() | right.value();
        }
        return left;
    }

    Outcome<std::int64_t> sum()
    {
        auto left = unary();
        // Folding into left as it goes makes the operators left-associative: 5 - 2 - 1 is (5 - 2)
        // - 1 = 2.
        while (left.ok() && (tokens_.peek().is_punct('+') || tokens_.peek().is_punct('-'))) {
            const bool minus = tokens_.take().is_punct('-');
            auto right = unary();
            if (!right.ok())
                return right;
            left = minus ? left.value() - right.value() : left.value() + right.value();
        }
        return left;
    }

private:
    Outcome<std::int64_t> unary()
    {
        if (tokens_.peek().is_punct('-')) {
            tokens_.take();
            // Recurses so that signs may be stacked: "- -3" gives 3.
            auto operand = unary();
            if (!operand.ok())
                return operand;
            return -operand.value();
        }
        return primary();
    }

    Outcome<std::int64_t> primary()
    {
        const Token token = tokens_.take();
        switch (token.kind) {
        case TokenKind::Number:
            return token.number;
        case TokenKind::Identifier:
            if (const auto value = symbols_.find(token.text))
                return *value;
            return diagnostic_at(token, "undefined symbol '" + token.text + "'");
        case TokenKind::Error:
            return diagnostic_at(token, {});
        default:
            break;
        }
        if (!token.is_punct('('))
            return diagnostic_at(token, "expected a number or a name");
        auto inner = bit_or();
        if (!inner.ok())
            return inner;
        const Token close = tokens_.take();
        if (!close.is_punct(')'))
            return diagnostic_at(close, "expected ')'");
        return inner;
    }

    TokenSource& tokens_;
    const Symbols& symbols_;
};

}  // namespace

Outcome<std::int64_t> evaluate(TokenSource& tokens, const Symbols& symbols)
{
    return Evaluator(tokens, symbols).bit_or();
}

Outcome<std::uint32_t> evaluate_style(TokenSource& tokens, const Symbols& symbols, std::uint32_t base)
{
    Evaluator evaluator(tokens, symbols);
    std::uint32_t style = base;
    while (true) {
        // NOT is recognised only here, at the start of a term; inside parentheses it would be
        // looked up as a symbol.
        const bool clear = tokens.peek().is_keyword("NOT");
        if (clear)
            tokens.take();
        // Calls sum, not bit_or, so that each '|' comes back to this loop and the next term can
        // have its own NOT.
        const auto term = evaluator.sum();
        if (!term.ok())
            return term.error();
        const auto bits = static_cast<std::uint32_t>(term.value());
        // Order matters: with base 0, "6 | NOT 2" gives 4, while "NOT 2 | 6" gives 6.
        style = clear ? style & ~bits : style | bits;
        if (!tokens.peek().is_punct('|'))
            return style;
        tokens.take();
    }
}

}  // namespace rc
