/*
 * Resolves a name against the real folder of the running executable, not the working directory or
 * PATH.
 */
#include "program_path.h"

#include <unistd.h>

namespace guardian {

std::optional<std::filesystem::path> program_path(std::string_view name) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    const std::filesystem::path dir = self.parent_path();
    // The same folder is tried first, so a copy there wins over the installed one.
    for (const std::filesystem::path& candidate : {dir / name, dir / OLVENAR_PROGRAMS_FROM_BIN / name}) {
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.lexically_normal();
    }
    return std::nullopt;
}

}  // namespace guardian
