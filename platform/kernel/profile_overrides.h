// Settings given for one run, which stand in front of control.ini: read in place of the
// file's values and written in place of them, so that the file never changes for them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct ProfileOverride {
    std::string section;
    std::string key;
    std::string value;
};

class ProfileOverrides {
public:
    void set(std::string_view section, std::string_view key, std::string_view value);
    // The value standing in for the key, in any file; names match with letter case ignored.
    std::optional<std::string> get(std::string_view section, std::string_view key) const;
    // Takes the write when the key is one of these; false when the file should get it.
    bool write(std::string_view section, std::string_view key, std::string_view value);

private:
    ProfileOverride* find(std::string_view section, std::string_view key);
    std::vector<ProfileOverride> values_;
};

}  // namespace plat
