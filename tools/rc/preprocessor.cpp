/*
 * Turns a stack of open files into one token stream, with the innermost include on top. peek fills
 * a one-token slot through read, which draws from the top lexer and carries out each directive it
 * meets, so no '#' token reaches the parser. Defines land in symbols_ as their lines are read, so
 * a name is known only to expressions evaluated after that point. Failures travel in the same
 * stream as Error tokens.
 */
#include "preprocessor.h"

#include <algorithm>

#include "expression.h"
#include "file_io.h"

namespace rc {
namespace {

// Counts the root file too, so includes nest 15 deep. The limit also stops a file that includes
// itself.
constexpr std::size_t max_include_depth = 16;

// Keeps the file and line of the given token and puts the message in text, where diagnostic_at
// looks for it.
Token error_at(const Token& at, std::string message)
{
    Token token = at;
    token.kind = TokenKind::Error;
    token.text = std::move(message);
    return token;
}

// The rest of a directive line; the first Error token instead when there is one.
std::optional<Token> rest_of_line(Lexer& lexer, std::vector<Token>& tokens)
{
    for (Token token = lexer.next(true); token.kind != TokenKind::EndOfLine; token = lexer.next(true)) {
        if (token.kind == TokenKind::Error)
            return token;
        tokens.push_back(std::move(token));
    }
    return std::nullopt;
}

}  // namespace

Preprocessor::Preprocessor(std::filesystem::path file) : root_(std::move(file)) {}

// The reference points into ahead_ and goes stale at the next take, so copy a token that must
// outlive it.
const Token& Preprocessor::peek()
{
    if (!ahead_)
        ahead_ = read();
    return *ahead_;
}

// Leaves the slot empty instead of refilling it, so a directive after this token runs only when
// more is asked for.
Token Preprocessor::take()
{
    peek();
    Token token = std::move(*ahead_);
    ahead_.reset();
    return token;
}

std::optional<Token> Preprocessor::open(const std::filesystem::path& path, const Token* at)
{
    auto text = read_file(path);
    if (!text) {
        if (at)
            return error_at(*at, "cannot open include file '" + path.string() + "'");
        Token fault;
        fault.kind = TokenKind::Error;
        fault.file = path.string();
        fault.text = "cannot open the file";
        return fault;
    }
    // From here on tokens come from the new file. Each Source has its own allocation, so the
    // callers' reference to the including one survives growth of the stack.
    stack_.push_back(std::make_unique<Source>(Source{path, Lexer(path.string(), std::move(*text))}));
    return std::nullopt;
}

Token Preprocessor::read()
{
    if (!started_) {
        started_ = true;
        if (auto fault = open(root_, nullptr))
            return *fault;
    }
    while (!stack_.empty()) {
        Token token = stack_.back()->lexer.next();
        if (token.kind == TokenKind::Hash) {
            if (auto fault = directive(token))
                return *fault;
            continue;
        }
        // An include's End is swallowed and reading resumes after the #include line. The root's
        // End is passed on and its source stays on the stack.
        if (token.kind != TokenKind::End || stack_.size() == 1)
            return token;
        stack_.pop_back();
    }
    // Reached only when the root file could not be opened.
    Token end;
    end.file = root_.string();
    return end;
}

std::optional<Token> Preprocessor::directive(const Token& hash)
{
    Source& from = *stack_.back();
    const Token name = from.lexer.next(true);
    if (name.kind == TokenKind::EndOfLine)
        return std::nullopt;
    if (name.kind == TokenKind::Error)
        return name;
    if (name.kind == TokenKind::Identifier) {
        if (name.text == "include")
            return include(from, hash);
        if (name.text == "define")
            return define(from, hash);
        if (name.text == "pragma")
            return pragma(from, hash);
    }
    return error_at(hash, "unknown directive '#" + name.text + "'");
}

std::optional<Token> Preprocessor::include(Source& from, const Token& at)
{
    // Read by hand: <file> would otherwise fail as a stray '<'.
    Token file = from.lexer.next(true);
    if (file.kind != TokenKind::String)
        return error_at(at, "#include needs a file name in quotes (the window-system names are built in)");
    // The line must be finished before open pushes the new file, or its tail would be read after
    // that file's tokens.
    std::vector<Token> rest;
    if (auto fault = rest_of_line(from.lexer, rest))
        return fault;
    if (!rest.empty())
        return error_at(at, "unexpected " + quoted(rest.front()) + " after #include");
    if (stack_.size() >= max_include_depth)
        return error_at(at, "#include nested too deeply");
    std::string name = std::move(file.text);
    std::ranges::replace(name, '\\', '/');
    // In res/app.rc, "inc\ids.h" opens res/inc/ids.h.
    return open(from.path.parent_path() / name, &at);
}

std::optional<Token> Preprocessor::define(Source& from, const Token& at)
{
    std::vector<Token> tokens;
    if (auto fault = rest_of_line(from.lexer, tokens))
        return fault;
    if (tokens.empty() || tokens[0].kind != TokenKind::Identifier)
        return error_at(at, "#define needs a name");
    std::string name = tokens[0].text;
    if (tokens.size() == 1)
        return error_at(at, "#define " + name + " needs a value");
    // The value ends on the directive's own line, so evaluation cannot run on into the next one.
    Token end = at;
    end.kind = TokenKind::End;
    TokenList value(std::vector<Token>(tokens.begin() + 1, tokens.end()), std::move(end));
    const auto result = evaluate(value, symbols_);
    if (!result.ok())
        return error_at(at, result.error().message);
    if (value.peek().kind != TokenKind::End)
        return error_at(at, "unexpected " + quoted(value.peek()) + " in #define " + name);
    if (!symbols_.define(name, result.value()))
        return error_at(at, "'" + name + "' defined again with a different value");
    return std::nullopt;
}

std::optional<Token> Preprocessor::pragma(Source& from, const Token& at)
{
    std::vector<Token> tokens;
    if (auto fault = rest_of_line(from.lexer, tokens))
        return fault;
    // Other pragmas are left alone, as C compilers do; the header is C++'s too.
    if (tokens.empty() || !tokens[0].is_keyword("code_page"))
        return std::nullopt;
    if (tokens.size() != 4 || !tokens[1].is_punct('(') || tokens[2].kind != TokenKind::Number || !tokens[3].is_punct(')'))
        return error_at(at, "expected #pragma code_page(NUMBER)");
    if (tokens[2].number != 1252)
        return error_at(at, "code page " + tokens[2].text + " is not supported; scripts are Windows-1252");
    return std::nullopt;
}

}  // namespace rc
