// The platform's help files: topics with context numbers, read from a small text format
// (docs/helpfile.md). Texts come out in Windows-1252, like every text inside the platform.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace plat::help {

struct Paragraph {
    bool item = false;  // a list item, shown after a bullet
    std::string text;
};

struct Topic {
    std::uint32_t context = 0;
    std::string title;
    std::vector<Paragraph> paragraphs;
};

struct HelpFile {
    std::vector<Topic> topics;

    const Topic* find(std::uint32_t context) const;
};

// What the reader holds a file to; anything beyond them makes the file damaged.
inline constexpr std::size_t kMaxFileBytes = 1 << 20;
inline constexpr std::size_t kMaxLineBytes = 4096;
inline constexpr std::size_t kMaxTopics = 1000;
inline constexpr std::size_t kMaxTitleChars = 120;
inline constexpr std::size_t kMaxTopicChars = 32 * 1024;

// Why a help file's text is damaged.
struct ParseError {
    int line = 0;  // the first line found wrong, counted from 1
    std::string reason;
};

// The file, or why its text is damaged.
using ParseResult = Result<HelpFile, ParseError>;

ParseResult parse_help_file(std::string_view bytes);

// The file's bytes, or nothing when it is missing, not a plain file or larger than
// kMaxFileBytes.
std::optional<std::string> read_help_bytes(const std::filesystem::path& file);

}  // namespace plat::help
