// One profile file's lines: finding sections and keys, and editing single lines in place.
#include <algorithm>
#include <optional>
#include <span>
#include <vector>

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

enum class Kind { other, header, key };

struct Line {
    std::size_t begin = 0;     // first byte of the text
    std::size_t text_end = 0;  // first byte of the terminator
    std::size_t end = 0;       // one past the terminator (none on a last line without one)
    Kind kind = Kind::other;
    std::string_view name;   // a header's section name or a key line's key, trimmed
    std::string_view value;  // a key line's value, trimmed
};

void classify(Line& line, std::string_view text) {
    const std::string_view t = trim(text);
    if (!t.empty() && t.front() == '[') {
        const std::string_view inner = t.substr(1);
        line.kind = Kind::header;
        line.name = trim(inner.substr(0, inner.find(']')));
        return;
    }
    // Key lines before the first section belong to none, so no look-up reaches them.
    if (t.empty() || t.front() == ';') return;
    const auto eq = t.find('=');
    if (eq == std::string_view::npos) return;
    const std::string_view key = trim(t.substr(0, eq));
    if (key.empty()) return;
    line.kind = Kind::key;
    line.name = key;
    line.value = trim(t.substr(eq + 1));
}

// CR LF, LF and a bare CR each end a line, so CR CR is two line ends.
std::vector<Line> split(std::string_view bytes) {
    std::vector<Line> lines;
    for (std::size_t pos = 0; pos < bytes.size();) {
        Line line;
        line.begin = pos;
        line.text_end = std::min(bytes.find_first_of("\r\n", pos), bytes.size());
        line.end = line.text_end;
        if (line.end < bytes.size()) {
            const bool crlf = bytes[line.end] == '\r' && line.end + 1 < bytes.size() && bytes[line.end + 1] == '\n';
            line.end += crlf ? 2 : 1;
        }
        classify(line, bytes.substr(line.begin, line.text_end - line.begin));
        lines.push_back(line);
        pos = line.end;
    }
    return lines;
}

std::string_view text_of(std::string_view bytes, const Line& line) {
    return bytes.substr(line.begin, line.text_end - line.begin);
}

std::string_view terminator_of(std::string_view bytes, const Line& line) {
    return bytes.substr(line.text_end, line.end - line.text_end);
}

bool is_blank(std::string_view bytes, const Line& line) { return trim(text_of(bytes, line)).empty(); }

std::string_view first_terminator(std::string_view bytes, std::span<const Line> lines) {
    for (const Line& line : lines) {
        if (line.end > line.text_end) return terminator_of(bytes, line);
    }
    return "\n";
}

// Line indices [header, end) of the first section of a name.
struct Section {
    std::size_t header;
    std::size_t end;
};

std::optional<Section> find_section(std::span<const Line> lines, std::string_view name) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != Kind::header || !same_name(lines[i].name, name)) continue;
        std::size_t end = i + 1;
        while (end < lines.size() && lines[end].kind != Kind::header) ++end;
        return Section{i, end};
    }
    return std::nullopt;
}

const Line* find_key(std::span<const Line> lines, Section section, std::string_view key) {
    for (std::size_t i = section.header + 1; i < section.end; ++i) {
        if (lines[i].kind == Kind::key && same_name(lines[i].name, key)) return &lines[i];
    }
    return nullptr;
}

// Adds lines after lines[at] (at the start when there is none), each ending as the line before
// it does. A last line without a terminator first gets the file's usual one.
void add_lines(std::string& bytes, std::span<const Line> lines, std::optional<std::size_t> at,
               std::span<const std::string> added) {
    std::string text;
    std::string_view terminator = "\n";
    std::size_t pos = 0;
    if (at) {
        const Line& before = lines[*at];
        pos = before.end;
        terminator = terminator_of(bytes, before);
        if (terminator.empty()) {
            terminator = first_terminator(bytes, lines);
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

ProfileFile::ProfileFile(std::string bytes) : bytes_(std::move(bytes)) {}

std::optional<std::string> ProfileFile::get(std::string_view section, std::string_view key) const {
    const auto lines = split(bytes_);
    const auto found = find_section(lines, trim(section));
    if (!found) return std::nullopt;
    const Line* line = find_key(lines, *found, trim(key));
    if (!line) return std::nullopt;
    return std::string(line->value);
}

void ProfileFile::set(std::string_view section, std::string_view key, std::optional<std::string_view> value) {
    section = trim(section);
    key = trim(key);
    if (value && !writable(section, key, *value)) return;
    const auto lines = split(bytes_);
    const auto found = find_section(lines, section);
    const Line* line = found ? find_key(lines, *found, key) : nullptr;
    if (!value) {
        if (line) bytes_.erase(line->begin, line->end - line->begin);
        return;
    }
    std::string entry(key);
    entry += '=';
    entry += *value;
    if (line) {
        // Keep the key as the file spells it, and the line's own terminator.
        std::string text(line->name);
        text += '=';
        text += *value;
        bytes_.replace(line->begin, line->text_end - line->begin, text);
        return;
    }
    if (found) {
        // After the section's last non-blank line, so blank separators stay before the next one.
        std::size_t last = found->header;
        for (std::size_t i = found->header + 1; i < found->end; ++i) {
            if (!is_blank(bytes_, lines[i])) last = i;
        }
        add_lines(bytes_, lines, last, std::span(&entry, 1));
        return;
    }
    std::vector<std::string> added;
    if (!lines.empty() && !is_blank(bytes_, lines.back())) added.emplace_back();
    added.push_back("[" + std::string(section) + "]");
    added.push_back(std::move(entry));
    add_lines(bytes_, lines, lines.empty() ? std::nullopt : std::optional(lines.size() - 1), added);
}

void ProfileFile::remove_section(std::string_view section) {
    const auto lines = split(bytes_);
    const auto found = find_section(lines, trim(section));
    if (!found) return;
    const std::size_t begin = lines[found->header].begin;
    const std::size_t end = found->end < lines.size() ? lines[found->end].begin : bytes_.size();
    bytes_.erase(begin, end - begin);
}

}  // namespace plat
