/*
 * Scans the text in one forward pass, one token per call to next. next skips blanks and comments,
 * then chooses a reader by the first character; lex_number, lex_string and escape carry on from
 * the shared position pos_ and advance it over what they read. line_ follows every newline
 * consumed, and line_start_ records whether a '#' may still open a directive. Faults are returned
 * as Error tokens whose text is the message, so they reach the caller in the order of the stream.
 */
#include "lexer.h"

#include <cstdio>

namespace rc {
namespace {

// Plain ranges make the answer independent of the locale, and bytes above 0x7F fail whether char
// is signed or not.
bool is_ident_start(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool is_ident_char(char c)
{
    return is_ident_start(c) || (c >= '0' && c <= '9');
}

int digit_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Above every base in use, so the test digit_value(c) < base is enough to end a number at any
    // other character.
    return 99;
}

std::string describe(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    char buf[32];
    // Blanks, control characters and bytes outside ASCII are shown in hex, so the message itself
    // stays printable.
    if (byte >= 0x21 && byte < 0x7F)
        std::snprintf(buf, sizeof buf, "'%c'", c);
    else
        std::snprintf(buf, sizeof buf, "byte 0x%02X", byte);
    return buf;
}

constexpr std::string_view punctuation = ",|+-(){}";
// A literal may fill 32 unsigned bits, as 0x80000000 does. A minus sign is a token of its own, so
// the value is never negative here.
constexpr std::int64_t max_number = 0xFFFFFFFF;

}  // namespace

Lexer::Lexer(std::string file, std::string text) : file_(std::move(file)), text_(std::move(text)) {}

Token Lexer::make(TokenKind kind, std::string text, int line) const
{
    Token token;
    token.kind = kind;
    token.text = std::move(text);
    token.file = file_;
    token.line = line;
    return token;
}

Token Lexer::error(std::string message, int line) const
{
    return make(TokenKind::Error, std::move(message), line);
}

bool Lexer::skip_blanks(bool stop_at_line_end, int& comment_line)
{
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c == '\n') {
            // The newline stays unread, so that next can turn it into the EndOfLine token.
            if (stop_at_line_end)
                return true;
            ++pos_;
            ++line_;
            line_start_ = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++pos_;
        } else if (text_.compare(pos_, 2, "//") == 0) {
            // Stops before the newline, leaving it to the branch above to count it or to end the
            // directive.
            while (pos_ < text_.size() && text_[pos_] != '\n')
                ++pos_;
        } else if (text_.compare(pos_, 2, "/*") == 0) {
            comment_line = line_;
            const auto close = text_.find("*/", pos_ + 2);
            const auto stop = close == std::string::npos ? text_.size() : close + 2;
            // Newlines inside the comment are counted but do not end a directive line.
            for (; pos_ < stop; ++pos_)
                line_ += text_[pos_] == '\n';
            if (close == std::string::npos)
                return false;
        } else {
            return true;
        }
    }
    return true;
}

Token Lexer::next(bool stop_at_line_end)
{
    int comment_line = 0;
    if (!skip_blanks(stop_at_line_end, comment_line))
        return error("unterminated comment", comment_line);
    // A directive on the last line needs no newline: it gets EndOfLine here, and the next ordinary
    // call gets End.
    if (pos_ >= text_.size())
        return make(stop_at_line_end ? TokenKind::EndOfLine : TokenKind::End, {}, line_);
    const char c = text_[pos_];
    // Reached only while a directive is read, since skip_blanks consumes newlines otherwise. The
    // token belongs to the line it ends, hence line_ - 1.
    if (c == '\n') {
        ++pos_;
        ++line_;
        line_start_ = true;
        return make(TokenKind::EndOfLine, {}, line_ - 1);
    }
    // Blanks and comments do not clear the flag, so an indented '#' still counts as first on its
    // line.
    const bool first_on_line = line_start_;
    line_start_ = false;
    if (c == '#') {
        ++pos_;
        if (!first_on_line)
            return error("'#' must start a line", line_);
        return make(TokenKind::Hash, "#", line_);
    }
    if (is_ident_start(c)) {
        const auto start = pos_;
        while (pos_ < text_.size() && is_ident_char(text_[pos_]))
            ++pos_;
        return make(TokenKind::Identifier, text_.substr(start, pos_ - start), line_);
    }
    if (c >= '0' && c <= '9')
        return lex_number();
    if (c == '"')
        return lex_string();
    if (punctuation.find(c) != std::string_view::npos) {
        ++pos_;
        return make(TokenKind::Punct, std::string(1, c), line_);
    }
    return error("unexpected " + describe(c), line_);
}

Token Lexer::lex_number()
{
    const auto start = pos_;
    int base = 10;
    if (text_.compare(pos_, 2, "0x") == 0 || text_.compare(pos_, 2, "0X") == 0) {
        base = 16;
        pos_ += 2;
    } else if (text_[pos_] == '0') {
        // The leading 0 is not skipped but read as an octal digit, which makes a lone "0" a valid
        // number with one digit.
        base = 8;
    }
    std::int64_t value = 0;
    std::size_t digits = 0;
    bool too_large = false;
    for (; pos_ < text_.size() && digit_value(text_[pos_]) < base; ++pos_, ++digits) {
        // Past the limit the value no longer counts, and must not overflow.
        if (!too_large)
            value = value * base + digit_value(text_[pos_]);
        // value is at most max_number before each step, so one more digit always fits in 64 bits:
        // 4294967295 passes, 4294967296 sets the flag.
        too_large = too_large || value > max_number;
    }
    // Suffixes are accepted in any number and order; they stay in the token's text and do not
    // change the value.
    while (pos_ < text_.size() && (text_[pos_] == 'L' || text_[pos_] == 'l' || text_[pos_] == 'U' || text_[pos_] == 'u'))
        ++pos_;
    // Catches "0x" without digits and numbers that run into a word. In "08" the octal loop stops
    // at the 8, which is still an identifier character, so the whole "08" is reported.
    if (digits == 0 || (pos_ < text_.size() && is_ident_char(text_[pos_]))) {
        while (pos_ < text_.size() && is_ident_char(text_[pos_]))
            ++pos_;
        return error("malformed number '" + text_.substr(start, pos_ - start) + "'", line_);
    }
    if (too_large)
        return error("number '" + text_.substr(start, pos_ - start) + "' is too large", line_);
    Token token = make(TokenKind::Number, text_.substr(start, pos_ - start), line_);
    token.number = value;
    return token;
}

Token Lexer::lex_string()
{
    const int start_line = line_;
    ++pos_;
    std::string bytes;
    while (true) {
        // A string cannot run over a line end, not even after a backslash; the newline is left
        // unread.
        if (pos_ >= text_.size() || text_[pos_] == '\n')
            return error("unterminated string", start_line);
        const char c = text_[pos_];
        if (c == '"') {
            // A doubled quote stands for one quote.
            if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
                bytes += '"';
                pos_ += 2;
                continue;
            }
            ++pos_;
            return make(TokenKind::String, std::move(bytes), start_line);
        }
        if (c == '\\') {
            // Set by escape only when it fails; on success the decoded byte is already in bytes.
            Token fault;
            if (!escape(bytes, start_line, fault))
                return fault;
            continue;
        }
        bytes += c;
        ++pos_;
    }
}

// Decodes the escape sequence at pos_ (a backslash) into bytes.
bool Lexer::escape(std::string& bytes, int start_line, Token& fault)
{
    ++pos_;
    if (pos_ >= text_.size() || text_[pos_] == '\n') {
        fault = error("unterminated string", start_line);
        return false;
    }
    const char c = text_[pos_++];
    switch (c) {
    case 'n': bytes += '\n'; return true;
    case 't': bytes += '\t'; return true;
    case 'r': bytes += '\r'; return true;
    case 'a': bytes += '\a'; return true;
    case '\\': bytes += '\\'; return true;
    case '"': bytes += '"'; return true;
    case '\'': bytes += '\''; return true;
    default: break;
    }
    int value = 0;
    if (c >= '0' && c <= '7') {
        // Takes up to three octal digits: \101 is 64 + 0 + 1 = 65, the letter A, while \400 is 256
        // and does not fit a byte.
        value = c - '0';
        for (int i = 1; i < 3 && pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '7'; ++i)
            value = value * 8 + (text_[pos_++] - '0');
        if (value > 0xFF) {
            fault = error("octal escape out of range", line_);
            return false;
        }
    } else if (c == 'x' || c == 'X') {
        int digits = 0;
        // Takes two digits at most, so \x414 is the byte 0x41 followed by the character 4.
        for (; digits < 2 && pos_ < text_.size() && digit_value(text_[pos_]) < 16; ++digits)
            value = value * 16 + digit_value(text_[pos_++]);
        if (digits == 0) {
            fault = error("\\x needs hex digits", line_);
            return false;
        }
    } else {
        fault = error("unknown escape sequence '\\" + std::string(1, c) + "'", line_);
        return false;
    }
    // At most 0xFF on either path. A value of 0 is allowed, so a string may contain a zero byte.
    bytes += static_cast<char>(value);
    return true;
}

}  // namespace rc
