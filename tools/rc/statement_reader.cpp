/*
 * Gives the statement parsers small steps that consume tokens and return false on failure, so
 * calls can be chained with && and ||. Faults funnel into record, which keeps only the first,
 * since later ones may merely follow from it.
 */
#include "statement_reader.h"

#include <algorithm>
#include <array>

#include "expression.h"

namespace rc {

bool StatementReader::fail(const Token& at, std::string message)
{
    return record(diagnostic_at(at, std::move(message)));
}

bool StatementReader::record(Diagnostic diagnostic)
{
    if (!fault_)
        fault_ = std::move(diagnostic);
    return false;
}

bool StatementReader::expect_comma()
{
    const Token token = take();
    return token.is_punct(',') || fail(token, "expected ',' but found " + quoted(token));
}

bool StatementReader::integer(std::string_view what, std::int64_t min, std::int64_t max, std::int64_t& value)
{
    // A copy, because evaluate consumes the tokens and a range fault should point at the start of
    // the expression.
    const Token at = peek();
    const auto result = evaluate(tokens_, symbols_);
    if (!result.ok()) {
        return record(result.error());
    }
    // Both bounds are allowed, and value is left untouched on failure.
    if (result.value() < min || result.value() > max)
        return fail(at, std::string(what) + " " + std::to_string(result.value()) + " is out of range");
    value = result.value();
    return true;
}

bool StatementReader::style(std::uint32_t base, std::uint32_t& value)
{
    const auto result = evaluate_style(tokens_, symbols_, base);
    if (!result.ok()) {
        return record(result.error());
    }
    value = result.value();
    return true;
}

bool StatementReader::string(std::string_view what, std::string& text)
{
    Token token = take();
    if (token.kind != TokenKind::String)
        return fail(token, "expected " + std::string(what) + " in quotes but found " + quoted(token));
    text = std::move(token.text);
    return true;
}

bool StatementReader::begin_block()
{
    const Token token = take();
    return token.is_keyword("BEGIN") || token.is_punct('{') || fail(token, "expected BEGIN but found " + quoted(token));
}

// False is no fault here: the token stays unread for the caller to parse as the next item of the
// block.
bool StatementReader::end_block()
{
    if (!peek().is_keyword("END") && !peek().is_punct('}'))
        return false;
    take();
    return true;
}

void StatementReader::skip_memory_options()
{
    static constexpr std::array<std::string_view, 7> options = {
        "PRELOAD", "LOADONCALL", "FIXED", "MOVEABLE", "DISCARDABLE", "PURE", "IMPURE"};
    // Options may come in any number and order; the first other token is left for the caller.
    while (std::ranges::any_of(options, [&](std::string_view option) { return peek().is_keyword(option); }))
        take();
}

}  // namespace rc
