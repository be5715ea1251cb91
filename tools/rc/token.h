// The pieces a resource script is made of, and sequences of them to read from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostic.h"

namespace rc {

enum class TokenKind {
    Identifier,
    Number,
    String,     // text holds the decoded bytes
    Punct,      // text holds the character
    Hash,       // '#' opening a directive line
    EndOfLine,  // only while reading a directive line
    End,
    Error,      // text holds the message
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
    std::int64_t number = 0;
    std::string file;
    int line = 0;

    bool is_punct(char c) const { return kind == TokenKind::Punct && text.size() == 1 && text[0] == c; }
    // Script keywords match with letter case ignored.
    bool is_keyword(std::string_view word) const;
};

// Equal with ASCII letter case ignored, as script keywords compare.
bool same_word(std::string_view a, std::string_view b);

// The token as a message names it.
std::string quoted(const Token& token);

// The fault at a token: an Error token's own message, else the given one.
Diagnostic diagnostic_at(const Token& token, std::string message);

// Tokens read one at a time with one token of look-ahead.
class TokenSource {
public:
    virtual const Token& peek() = 0;
    virtual Token take() = 0;

protected:
    ~TokenSource() = default;
};

// A fixed run of tokens, such as a directive's value; past its end it yields an End token
// on the run's last line.
class TokenList final : public TokenSource {
public:
    TokenList(std::vector<Token> tokens, Token end);

    const Token& peek() override;
    Token take() override;

private:
    std::vector<Token> tokens_;
    Token end_;
    std::size_t next_ = 0;
};

}  // namespace rc
