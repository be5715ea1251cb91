// Whole-file reads and writes for the compiler's inputs and output.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rc {

// The file's bytes; nothing when it cannot be read.
std::optional<std::string> read_file(const std::filesystem::path& path);
// False when the file could not be written completely.
bool write_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace rc
