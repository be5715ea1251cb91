// The token stream of a resource script with its directives carried out: #include pulls
// in a file named relative to the including one, #define records a name's integer value
// (evaluated at once, so the names it uses come first), #pragma code_page checks the
// script's code page.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "lexer.h"
#include "symbols.h"
#include "token.h"

namespace rc {

class Preprocessor final : public TokenSource {
public:
    // The file is read when the first token is asked for.
    explicit Preprocessor(std::filesystem::path file);

    const Token& peek() override;
    Token take() override;
    const Symbols& symbols() const { return symbols_; }

private:
    struct Source {
        std::filesystem::path path;
        Lexer lexer;
    };

    Token read();
    // Carries out the directive whose '#' was just read; an Error token when it fails.
    std::optional<Token> directive(const Token& hash);
    std::optional<Token> include(Source& from, const Token& at);
    std::optional<Token> define(Source& from, const Token& at);
    std::optional<Token> pragma(Source& from, const Token& at);
    std::optional<Token> open(const std::filesystem::path& path, const Token* at);

    std::filesystem::path root_;
    bool started_ = false;
    std::vector<std::unique_ptr<Source>> stack_;
    std::optional<Token> ahead_;
    Symbols symbols_;
};

}  // namespace rc
