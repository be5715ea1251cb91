/*
 * Moves whole files between disk and memory in binary mode, so that no line ending is translated.
 */
#include "file_io.h"

#include <fstream>
#include <iterator>

namespace rc {

std::optional<std::string> read_file(const std::filesystem::path& path)
{
    // With an error code the check reports a missing path as false instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return std::nullopt;
    return bytes;
}

bool write_file(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so the state tested next includes late write errors.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace rc
