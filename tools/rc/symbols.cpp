/*
 * Looks a name up among the script's defines first, then the built-in constants.
 */
#include "symbols.h"

namespace rc {

std::optional<std::int64_t> Symbols::find(std::string_view name) const
{
    if (const auto it = defines_.find(name); it != defines_.end())
        return it->second;
    return builtin_constant(name);
}

bool Symbols::define(std::string name, std::int64_t value)
{
    // Covers built-ins too: redefining one needs its own value.
    if (const auto known = find(name))
        return *known == value;
    defines_.emplace(std::move(name), value);
    return true;
}

}  // namespace rc
