// Where the saver's programs live: beside this one in a build, else where the package
// installs them, found from this program's own folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace guardian {

// The full program, for every command line but the guarded saver's.
inline constexpr std::string_view kProgramName = "olvenar-program";
// The saver that runs under the guardian.
inline constexpr std::string_view kSaverName = "olvenar-saver";
// The saver on a Wayland session, under its supervisor.
inline constexpr std::string_view kWaylandSaverName = "olvenar-wayland-saver";

std::optional<std::filesystem::path> program_path(std::string_view name);

}  // namespace guardian
