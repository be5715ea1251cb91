// The names an expression may use: the window-system constants the compiler knows, and
// the #define names the script and its headers give.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace rc {

class Symbols {
public:
    // The value a #define gave the name, else the built-in constant's.
    std::optional<std::int64_t> find(std::string_view name) const;
    // Records a #define. A name may be defined again only with the value it already has.
    bool define(std::string name, std::int64_t value);

private:
    std::map<std::string, std::int64_t, std::less<>> defines_;
};

// The window-system constant of that name (styles, dialog-box ids), if it is one.
std::optional<std::int64_t> builtin_constant(std::string_view name);

}  // namespace rc
