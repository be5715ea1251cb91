/*
 * Finds a help file by name and reads it whole. help_search_dirs builds the ordered folder list,
 * whose last entry can come from installed_data_dir; find_help_file tries the name in each folder,
 * and read_help_bytes loads the path it returns. Nothing is kept between calls, and a file that is
 * missing or cannot be read gives an empty optional.
 */
#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "help/help_file.h"
#include "help/help_path.h"

namespace plat::help {

std::vector<std::filesystem::path> help_search_dirs(const char* override_path, const std::filesystem::path& program_dir,
                                                    const std::filesystem::path& data_dir) {
    std::vector<std::filesystem::path> dirs;
    // An override replaces the default folders altogether: a lone ":" yields an empty list, not a
    // fallback.
    if (override_path && *override_path) {
        std::string_view rest = override_path;
        while (true) {
            const std::size_t colon = rest.find(':');
            const std::string_view dir = rest.substr(0, colon);
            if (!dir.empty()) dirs.emplace_back(dir);
            // Leaves before the step below, since npos + 1 wraps to 0 and the loop would never
            // end.
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
        return dirs;
    }
    if (!program_dir.empty()) dirs.push_back(program_dir);
    if (!data_dir.empty()) dirs.push_back(data_dir);
    return dirs;
}

std::filesystem::path installed_data_dir(const std::filesystem::path& program_dir,
                                         const std::vector<std::filesystem::path>& program_install_dirs,
                                         const std::filesystem::path& data_install_dir) {
    std::filesystem::path dir = program_dir.lexically_normal();
    // A trailing slash would leave an empty last part that matches no install folder.
    if (!dir.has_filename()) dir = dir.parent_path();
    for (const std::filesystem::path& install_dir : program_install_dirs) {
        const std::vector<std::filesystem::path> tail(install_dir.begin(), install_dir.end());
        std::vector<std::filesystem::path> parts(dir.begin(), dir.end());
        // The size test keeps the iterator arithmetic in range and leaves at least one part for
        // the prefix.
        if (tail.empty() || install_dir.is_absolute() || parts.size() <= tail.size() ||
            !std::equal(tail.begin(), tail.end(), parts.end() - static_cast<std::ptrdiff_t>(tail.size())))
            continue;
        std::filesystem::path prefix;
        for (auto it = parts.begin(); it != parts.end() - static_cast<std::ptrdiff_t>(tail.size()); ++it) prefix /= *it;
        // With /opt/x/bin, install folder bin and data folder share/h, the prefix is /opt/x and
        // the result /opt/x/share/h.
        return (prefix / data_install_dir).lexically_normal();
    }
    return {};
}

bool plain_file_name(std::string_view name) {
    return !name.empty() && name.size() <= 255 && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::optional<std::filesystem::path> find_help_file(std::string_view name,
                                                    const std::vector<std::filesystem::path>& dirs) {
    if (!plain_file_name(name)) return std::nullopt;
    for (const std::filesystem::path& dir : dirs) {
        std::error_code ec;
        const std::filesystem::path candidate = dir / name;
        // With an error code, a missing or unreadable folder counts as no match and the search
        // goes on.
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> read_help_bytes(const std::filesystem::path& file) {
    // Not blocking: a pipe put in the file's place must not hang the program.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::optional<std::string> bytes;
    // Checks the open descriptor, not the path, so the file tested is the one read.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) <= kMaxFileBytes) {
        // One byte more than the size, so that a file grown since fstat is caught.
        std::string buffer(static_cast<std::size_t>(info.st_size) + 1, '\0');
        std::size_t got = 0;
        ssize_t n = 0;
        while (got < buffer.size() && (n = ::read(fd, buffer.data() + got, buffer.size() - got)) > 0)
            got += static_cast<std::size_t>(n);
        // A failed read leaves n negative and gives nothing; an empty file gives an empty string.
        if (n >= 0 && got <= kMaxFileBytes) {
            buffer.resize(got);
            bytes = std::move(buffer);
        }
    }
    ::close(fd);
    return bytes;
}

}  // namespace plat::help
