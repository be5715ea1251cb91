/*
 * Holds the one product description of the process and builds from it environment variable names
 * and the prefix of messages on standard error. set_product must come first: product(),
 * product_variable and tell abort without it, while has_product can be asked at any time.
 */
#include "kernel/product.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <optional>


namespace plat {
namespace {

std::optional<Product>& current() {
    static std::optional<Product> product;
    return product;
}

}  // namespace

// Copies the views, not their characters, so the strings behind them must outlive every later use.
void set_product(const Product& product) { current() = product; }

const Product& product() {
    if (!current()) {
        std::fputs("platform: used before the program named itself (set_product)\n", stderr);
        std::abort();
    }
    return *current();
}

bool has_product() { return current().has_value(); }

std::string product_variable(std::string_view suffix) {
    std::string name;
    for (const char c : product().name) name += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return name + "_" + std::string(suffix);
}

void tell(const char* format, ...) {
    std::string line(product().command);
    line += ": ";
    va_list args;
    va_start(args, format);
    // Measuring the length uses up args, so the second pass needs its own copy.
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (n > 0) {
        // One byte more for the terminating NUL, which the resize below cuts off again.
        std::string text(static_cast<std::size_t>(n) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<std::size_t>(n));
        line += text;
    }
    va_end(again);
    line += '\n';
    std::fputs(line.c_str(), stderr);
}

}  // namespace plat
