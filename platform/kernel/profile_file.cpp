// One profile file's lines: finding sections and keys. The edits are profile_edit.cpp's.
#include <optional>
#include <vector>

#include "kernel/ansi_case.h"
#include "kernel/profile_lines.h"
#include "kernel/profile_store.h"

namespace plat::lines {

// Text of blanks alone has no first non-blank, so it returns empty before the subtraction. The
// result points into s and lives no longer than its bytes.
std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

bool same_name(std::string_view a, std::string_view b) { return compare_ignore_case_1252(a, b) == 0; }

bool is_line_end(char c) { return c == '\n' || c == '\r'; }

// Expects pos at a line's start: "a=1\r\nb" at 0 gives {0, 3, 5}. While pos is inside the bytes,
// end lies past pos even for an empty line, and the loops that step with pos = line.end rely on
// that to finish.
Line line_at(std::string_view bytes, std::size_t pos) {
    Line line{pos, pos, pos};
    while (line.text_end < bytes.size() && !is_line_end(bytes[line.text_end])) ++line.text_end;
    line.end = line.text_end;
    if (line.end < bytes.size()) {
        const bool crlf = bytes[line.end] == '\r' && line.end + 1 < bytes.size() && bytes[line.end + 1] == '\n';
        line.end += crlf ? 2 : 1;
    }
    return line;
}

// A final terminator belongs to the last line and opens no empty one after it: "a\r\nb\r\n" gives
// {3, 4, 6}, the line b.
Line last_line(std::string_view bytes) {
    std::size_t text_end = bytes.size();
    if (bytes.ends_with("\r\n")) {
        text_end -= 2;
    } else if (!bytes.empty() && is_line_end(bytes.back())) {
        text_end -= 1;
    }
    // At text_end 0 the subtraction would wrap round and the search would find the line's own
    // terminator; the check makes "\n" give {0, 0, 1}.
    const auto before = text_end == 0 ? std::string_view::npos : bytes.find_last_of("\r\n", text_end - 1);
    return {before == std::string_view::npos ? 0 : before + 1, text_end, bytes.size()};
}

std::string_view text_of(std::string_view bytes, const Line& line) {
    return bytes.substr(line.begin, line.text_end - line.begin);
}

std::string_view terminator_of(std::string_view bytes, const Line& line) {
    return bytes.substr(line.text_end, line.end - line.text_end);
}

std::string_view terminator_before(std::string_view bytes, std::size_t pos) {
    if (pos == 0) return {};
    if (bytes[pos - 1] == '\n' && pos >= 2 && bytes[pos - 2] == '\r') return bytes.substr(pos - 2, 2);
    return bytes.substr(pos - 1, 1);
}

bool is_blank(std::string_view bytes, const Line& line) { return trim(text_of(bytes, line)).empty(); }

bool is_header(std::string_view text) {
    const auto first = text.find_first_not_of(blanks);
    return first != std::string_view::npos && text[first] == '[';
}

// Only for text that passed is_header, as substr(1) throws on empty text. Without a closing
// bracket the rest of the line is the name.
std::string_view header_name(std::string_view text) {
    const std::string_view inner = trim(text).substr(1);
    return trim(inner.substr(0, inner.find(']')));
}

// Splits at the first '=', so "a = b=c" gives key a and value b=c. An empty value still makes an
// entry; an empty key does not.
std::optional<Entry> entry_of(std::string_view text) {
    const std::string_view t = trim(text);
    if (t.empty() || t.front() == ';') return std::nullopt;
    const auto eq = t.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view key = trim(t.substr(0, eq));
    if (key.empty()) return std::nullopt;
    return Entry{key, trim(t.substr(eq + 1))};
}

}  // namespace plat::lines

namespace plat {

using namespace lines;

ProfileFile::ProfileFile(std::string bytes) : bytes_(std::move(bytes)) { index(); }

// Must run after every change to bytes_, since the header offsets and the cached sections are
// positions in the old bytes.
void ProfileFile::index() {
    headers_.clear();
    sections_found_.clear();
    const std::string_view bytes = bytes_;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const Line line = line_at(bytes, pos);
        if (is_header(text_of(bytes, line))) headers_.push_back(static_cast<std::uint32_t>(pos));
        pos = line.end;
    }
    headers_.shrink_to_fit();
}

// Remembers misses as well as hits, so this const call changes sections_found_. Of sections with
// the same name the first wins, and it ends at the next header, whatever its name, or at the end
// of the bytes.
std::optional<ProfileFile::Section> ProfileFile::find_section(std::string_view name) const {
    for (const auto& [found_name, found] : sections_found_) {
        if (same_name(found_name, name)) return found;
    }
    const std::string_view bytes = bytes_;
    std::optional<Section> found;
    for (std::size_t i = 0; i < headers_.size() && !found; ++i) {
        const Line header = line_at(bytes, headers_[i]);
        if (!same_name(header_name(text_of(bytes, header)), name)) continue;
        found = Section{header.begin, header.end, i + 1 < headers_.size() ? headers_[i + 1] : bytes.size()};
    }
    sections_found_.emplace_back(name, found);
    return found;
}

namespace lines {

std::optional<Found> find_key(std::string_view bytes, std::size_t body, std::size_t end, std::string_view key) {
    if (key.empty()) return std::nullopt;
    // Most lines of a big section are passed on their first letter alone.
    const unsigned char first = fold_case_1252(static_cast<unsigned char>(key.front()));
    for (std::size_t pos = body; pos < end;) {
        // Skips the same blanks as trim, or an indented key would fail the first-letter test and
        // be missed.
        std::size_t text = pos;
        while (text < end && (bytes[text] == ' ' || bytes[text] == '\t')) ++text;
        const Line line = line_at(bytes, pos);
        if (text < line.text_end && fold_case_1252(static_cast<unsigned char>(bytes[text])) == first) {
            const auto entry = entry_of(text_of(bytes, line));
            if (entry && same_name(entry->key, key)) return Found{line, *entry};
        }
        pos = line.end;
    }
    return std::nullopt;
}

}  // namespace lines

// Returns a copy, as the entry's views point into bytes_ and an edit could leave them dangling.
std::optional<std::string> ProfileFile::get(std::string_view section, std::string_view key) const {
    const auto found = find_section(trim(section));
    if (!found) return std::nullopt;
    const auto line = find_key(bytes_, found->body, found->end, trim(key));
    if (!line) return std::nullopt;
    return std::string(line->entry.value);
}

}  // namespace plat
