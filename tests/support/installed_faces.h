// The faces that tests name by family, and the Debian package that brings each
// (scripts/install-deps.sh installs them): a test asks first, so that a machine without one
// fails it with the package's name rather than testing a fallback face, or leaving a dialog
// waiting for a choice it refuses.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include "gdi/font.h"

namespace support {

inline std::string_view package_of_face(std::string_view family) {
    if (family.starts_with("Liberation")) return "fonts-liberation";
    if (family.starts_with("DejaVu")) return "fonts-dejavu-core";
    if (family.starts_with("Noto Mono")) return "fonts-noto-mono";
    return "a package that has it";
}

// What fontconfig lacks of the families, one line each; empty when it has them all.
inline std::string missing_faces(const plat::FontLibrary& library, std::initializer_list<std::string_view> wanted) {
    const auto families = library.families();
    std::string missing;
    for (const std::string_view name : wanted)
        if (std::none_of(families.begin(), families.end(), [&](const plat::FontFamily& f) { return f.name == name; }))
            missing += std::string(name) + " is not installed (Debian package " + std::string(package_of_face(name)) + ")\n";
    return missing;
}

}  // namespace support
