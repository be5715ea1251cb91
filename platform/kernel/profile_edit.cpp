// Editing one profile file's lines in place: a key's line changed, added or taken out, a
// section taken out, every other byte kept.
#include <span>
#include <string>
#include <vector>

#include "kernel/profile_lines.h"
#include "kernel/profile_store.h"

namespace plat {
namespace {

using namespace lines;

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
