/*
 * Keeps the overrides in a vector searched from the front: set adds or replaces an entry, while
 * get and write reach only those that set has made.
 */
#include "kernel/profile_overrides.h"

#include "kernel/ansi_case.h"

namespace plat {
namespace {

// As the file's own names match.
bool same_name(std::string_view a, std::string_view b) { return compare_ignore_case_1252(a, b) == 0; }

// A template so that const get and non-const find share one search.
template <typename Values>
auto find_in(Values& values, std::string_view section, std::string_view key) -> decltype(values.data()) {
    for (auto& o : values)
        if (same_name(o.section, section) && same_name(o.key, key)) return &o;
    return nullptr;
}

}  // namespace

// The pointer leads into values_ and holds only until set next appends.
ProfileOverride* ProfileOverrides::find(std::string_view section, std::string_view key) {
    return find_in(values_, section, key);
}

void ProfileOverrides::set(std::string_view section, std::string_view key, std::string_view value) {
    // Looking first keeps names unique: A/k=1 and then a/K=2 leave one entry, still spelled A/k,
    // with value 2.
    if (ProfileOverride* o = find(section, key)) {
        o->value = value;
        return;
    }
    values_.push_back({std::string(section), std::string(key), std::string(value)});
}

std::optional<std::string> ProfileOverrides::get(std::string_view section, std::string_view key) const {
    const ProfileOverride* o = find_in(values_, section, key);
    return o ? std::optional<std::string>(o->value) : std::nullopt;
}

bool ProfileOverrides::write(std::string_view section, std::string_view key, std::string_view value) {
    ProfileOverride* o = find(section, key);
    if (!o) return false;
    // Changed in memory alone, where the next get finds it.
    o->value = value;
    return true;
}

}  // namespace plat
