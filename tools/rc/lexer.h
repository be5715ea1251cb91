// Splits one resource script or header into tokens. Bytes stand as they are in the file
// (Windows-1252); only strings may hold bytes outside ASCII.
#pragma once

#include <string>

#include "token.h"

namespace rc {

class Lexer {
public:
    Lexer(std::string file, std::string text);

    // The next token, skipping blanks and comments. While a directive line is read
    // (stop_at_line_end), the end of the line yields an EndOfLine token.
    Token next(bool stop_at_line_end = false);

private:
    // Skips blanks and comments; false when an unterminated comment ends the text.
    bool skip_blanks(bool stop_at_line_end, int& comment_line);
    Token make(TokenKind kind, std::string text, int line) const;
    Token error(std::string message, int line) const;
    Token lex_number();
    Token lex_string();
    bool escape(std::string& bytes, int start_line, Token& fault);

    std::string file_;
    std::string text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    bool line_start_ = true;
};

}  // namespace rc
