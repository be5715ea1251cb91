#include "kernel/dpi_option.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

#include "kernel/product.h"

namespace plat {
namespace {

// A quarter and ten times the classic 96: beyond that no dialog would fit or be seen.
constexpr int kMinDpi = 24;
constexpr int kMaxDpi = 960;

}  // namespace

Result<std::optional<int>> dpi_from_environment() {
    const std::string variable = product_variable("DPI");
    const char* value = std::getenv(variable.c_str());
    if (!value || !*value) return std::optional<int>();
    const std::string_view text(value);
    int n = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), n);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || n < kMinDpi || n > kMaxDpi) {
        return Error{variable + " wants dots per inch from " + std::to_string(kMinDpi) + " to " +
                     std::to_string(kMaxDpi) + ", such as 192, not '" + value + "'"};
    }
    return std::optional<int>(n);
}

}  // namespace plat
