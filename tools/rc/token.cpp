/*
 * Compares, describes and locates tokens, and replays a stored run of them through TokenList.
 */
#include "token.h"

#include <algorithm>
#include <cctype>

namespace rc {

bool same_word(std::string_view a, std::string_view b)
{
    // Words of different length are never equal. The casts matter because toupper is undefined for
    // negative char values, which bytes above 127 can be.
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

bool Token::is_keyword(std::string_view word) const
{
    return kind == TokenKind::Identifier && same_word(text, word);
}

std::string quoted(const Token& token)
{
    switch (token.kind) {
    case TokenKind::End: return "the end of the file";
    case TokenKind::EndOfLine: return "the end of the line";
    case TokenKind::String: return "string \"" + token.text + "\"";
    default: return "'" + token.text + "'";
    }
}

Diagnostic diagnostic_at(const Token& token, std::string message)
{
    // The lexer's or preprocessor's message explains more than the parser's complaint about an
    // unexpected token.
    if (token.kind == TokenKind::Error)
        return {token.file, token.line, token.text};
    return {token.file, token.line, std::move(message)};
}

TokenList::TokenList(std::vector<Token> tokens, Token end) : tokens_(std::move(tokens)), end_(std::move(end)) {}

const Token& TokenList::peek()
{
    return next_ < tokens_.size() ? tokens_[next_] : end_;
}

Token TokenList::take()
{
    // At the end next_ stops moving, so End can be taken repeatedly.
    return next_ < tokens_.size() ? tokens_[next_++] : end_;
}

}  // namespace rc
