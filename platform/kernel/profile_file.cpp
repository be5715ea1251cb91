// One profile file's lines: finding sections and keys, and editing single lines in place.
#include <optional>
#include <span>
#include <vector>

#include "kernel/ansi_case.h"
#include "kernel/profile_store.h"

namespace plat {
namespace {

constexpr std::string_view blanks = " \t";

std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

bool same_name(std::string_view a, std::string_view b) { return compare_ignore_case_1252(a, b) == 0; }

bool is_line_end(char c) { return c == '\n' || c == '\r'; }

struct Line {
    std::size_t begin = 0;     // first byte of the text
    std::size_t text_end = 0;  // first byte of the terminator
    std::size_t end = 0;       // one past the terminator (none on a last line without one)
};

// CR LF, LF and a bare CR each end a line, so CR CR is two line ends.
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

Line last_line(std::string_view bytes) {
    std::size_t text_end = bytes.size();
    if (bytes.ends_with("\r\n")) {
        text_end -= 2;
    } else if (!bytes.empty() && is_line_end(bytes.back())) {
        text_end -= 1;
    }
    const auto before = text_end == 0 ? std::string_view::npos : bytes.find_last_of("\r\n", text_end - 1);
    return {before == std::string_view::npos ? 0 : before + 1, text_end, bytes.size()};
}

std::string_view text_of(std::string_view bytes, const Line& line) {
    return bytes.substr(line.begin, line.text_end - line.begin);
}

std::string_view terminator_of(std::string_view bytes, const Line& line) {
    return bytes.substr(line.text_end, line.end - line.text_end);
}

// The terminator of the line before the one starting at pos; empty for the first line.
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

std::string_view header_name(std::string_view text) {
    const std::string_view inner = trim(text).substr(1);
    return trim(inner.substr(0, inner.find(']')));
}

// A key line's key and value, trimmed; nothing for comments, blank lines and other text.
struct Entry {
    std::string_view key;
    std::string_view value;
};

std::optional<Entry> entry_of(std::string_view text) {
    const std::string_view t = trim(text);
    if (t.empty() || t.front() == ';') return std::nullopt;
    const auto eq = t.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view key = trim(t.substr(0, eq));
    if (key.empty()) return std::nullopt;
    return Entry{key, trim(t.substr(eq + 1))};
}

// Adds lines after `after` (at the start of the file when there is none), each ending as
// that line does. A last line without a terminator first gets its neighbour's.
void add_lines(std::string& bytes, const Line* after, std::span<const std::string> added) {
    std::string text;
    std::string_view terminator = "\n";
    std::size_t pos = 0;
    if (after) {
        pos = after->end;
        terminator = terminator_of(bytes, *after);
        if (terminator.empty()) {
            terminator = terminator_before(bytes, after->begin);
            if (terminator.empty()) terminator = "\n";
            text += terminator;
        }
    }
    for (const std::string& line : added) {
        text += line;
        text += terminator;
    }
    bytes.insert(pos, text);
}

bool has_line_break(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Only what reads back as the same section, key and value is written: anything else would
// change other lines or vanish.
bool writable(std::string_view section, std::string_view key, std::string_view value) {
    if (section.empty() || key.empty()) return false;
    if (has_line_break(section) || has_line_break(key) || has_line_break(value)) return false;
    if (section.find(']') != std::string_view::npos) return false;
    return key.find('=') == std::string_view::npos && key.front() != '[' && key.front() != ';';
}

}  // namespace

ProfileFile::ProfileFile(std::string bytes) : bytes_(std::move(bytes)) { index(); }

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

namespace {

struct Found {
    Line line;
    Entry entry;
};

std::optional<Found> find_key(std::string_view bytes, std::size_t body, std::size_t end, std::string_view key) {
    if (key.empty()) return std::nullopt;
    // Most lines of a big section are passed on their first letter alone.
    const unsigned char first = fold_case_1252(static_cast<unsigned char>(key.front()));
    for (std::size_t pos = body; pos < end;) {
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

}  // namespace

std::optional<std::string> ProfileFile::get(std::string_view section, std::string_view key) const {
    const auto found = find_section(trim(section));
    if (!found) return std::nullopt;
    const auto line = find_key(bytes_, found->body, found->end, trim(key));
    if (!line) return std::nullopt;
    return std::string(line->entry.value);
}

void ProfileFile::set(std::string_view section, std::string_view key, std::optional<std::string_view> value) {
    section = trim(section);
    key = trim(key);
    if (value && !writable(section, key, *value)) return;
    const auto found = find_section(section);
    const auto line = found ? find_key(bytes_, found->body, found->end, key) : std::nullopt;
    if (!value) {
        if (!line) return;
        bytes_.erase(line->line.begin, line->line.end - line->line.begin);
    } else if (line) {
        // Keep the key as the file spells it, and the line's own terminator.
        std::string text(line->entry.key);
        text += '=';
        text += *value;
        bytes_.replace(line->line.begin, line->line.text_end - line->line.begin, text);
    } else {
        std::string entry(key);
        entry += '=';
        entry += *value;
        if (found) {
            // After the section's last non-blank line, so blank separators stay before the next one.
            Line last = line_at(bytes_, found->header);
            for (std::size_t pos = found->body; pos < found->end;) {
                const Line l = line_at(bytes_, pos);
                if (!is_blank(bytes_, l)) last = l;
                pos = l.end;
            }
            add_lines(bytes_, &last, std::span(&entry, 1));
        } else {
            std::vector<std::string> added;
            const Line last = last_line(bytes_);
            if (!bytes_.empty() && !is_blank(bytes_, last)) added.emplace_back();
            added.push_back("[" + std::string(section) + "]");
            added.push_back(std::move(entry));
            add_lines(bytes_, bytes_.empty() ? nullptr : &last, added);
        }
    }
    index();
}

void ProfileFile::remove_section(std::string_view section) {
    const auto found = find_section(trim(section));
    if (!found) return;
    bytes_.erase(found->header, found->end - found->header);
    index();
}

}  // namespace plat
