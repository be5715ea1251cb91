// The lines of a profile file as its look-ups and its edits see them. Inside the kernel only.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace plat::lines {

constexpr std::string_view blanks = " \t";

struct Line {
    std::size_t begin = 0;     // first byte of the text
    std::size_t text_end = 0;  // first byte of the terminator
    std::size_t end = 0;       // one past the terminator (none on a last line without one)
};

// A key line's key and value, trimmed; nothing for comments, blank lines and other text.
struct Entry {
    std::string_view key;
    std::string_view value;
};

struct Found {
    Line line;
    Entry entry;
};

std::string_view trim(std::string_view s);
// CR LF, LF and a bare CR each end a line, so CR CR is two line ends.
Line line_at(std::string_view bytes, std::size_t pos);
Line last_line(std::string_view bytes);
std::string_view terminator_of(std::string_view bytes, const Line& line);
// The terminator of the line before the one starting at pos; empty for the first line.
std::string_view terminator_before(std::string_view bytes, std::size_t pos);
bool is_blank(std::string_view bytes, const Line& line);
// The key's line in the bytes [body, end) of a section.
std::optional<Found> find_key(std::string_view bytes, std::size_t body, std::size_t end, std::string_view key);

}  // namespace plat::lines
