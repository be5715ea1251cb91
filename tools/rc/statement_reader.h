// The reading steps the resource statements share: arguments, separators, blocks, and the
// first fault met, which stops the compilation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "diagnostic.h"
#include "symbols.h"
#include "token.h"

namespace rc {

class StatementReader {
public:
    StatementReader(TokenSource& tokens, const Symbols& symbols) : tokens_(tokens), symbols_(symbols) {}

    const Token& peek() { return tokens_.peek(); }
    Token take() { return tokens_.take(); }

    // Records the fault (the token's own when it is an Error token) unless one came
    // before; always false, to be returned straight away.
    bool fail(const Token& at, std::string message);
    const std::optional<Diagnostic>& fault() const { return fault_; }

    bool expect_comma();
    // An integer expression whose value must lie in [min, max]; what names it in messages.
    bool integer(std::string_view what, std::int64_t min, std::int64_t max, std::int64_t& value);
    bool style(std::uint32_t base, std::uint32_t& value);
    bool string(std::string_view what, std::string& text);
    // BEGIN or '{'.
    bool begin_block();
    // Takes END or '}' when it is next.
    bool end_block();
    // The load and memory options a resource statement may carry; they do not matter here.
    void skip_memory_options();

private:
    bool record(Diagnostic diagnostic);

    TokenSource& tokens_;
    const Symbols& symbols_;
    std::optional<Diagnostic> fault_;
};

}  // namespace rc
