#include "xscreensaver_programs.h"

#include <vector>

namespace app {
namespace {

constexpr std::string_view kBlanks = " \t";
// The separator between two entries of the list, written as the two characters \ and n.
constexpr std::string_view kEntryEnd = "\\n";

std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

struct Line {
    std::size_t begin = 0;     // first byte of the text
    std::size_t text_end = 0;  // first byte of the terminator (LF or CR LF)
    std::size_t end = 0;       // one past the terminator; text_end on a last line without one
};

std::vector<Line> lines_of(std::string_view bytes) {
    std::vector<Line> lines;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t lf = bytes.find('\n', pos);
        Line line{pos, lf == std::string_view::npos ? bytes.size() : lf, 0};
        line.end = lf == std::string_view::npos ? bytes.size() : lf + 1;
        if (line.text_end > line.begin && bytes[line.text_end - 1] == '\r' && lf != std::string_view::npos)
            --line.text_end;
        lines.push_back(line);
        pos = line.end;
    }
    return lines;
}

std::string_view text_of(std::string_view bytes, const Line& line) {
    return bytes.substr(line.begin, line.text_end - line.begin);
}

// An odd number of backslashes at the end joins the next line to this one; an even number
// is escaped backslashes.
bool continues(std::string_view text) {
    std::size_t n = 0;
    while (n < text.size() && text[text.size() - 1 - n] == '\\') ++n;
    return n % 2 == 1;
}

// One programs resource: its physical lines, its value with the continuations taken out,
// and where each of the value's characters stands in the file.
struct Resource {
    std::size_t first_line = 0;
    std::size_t last_line = 0;
    std::size_t value_begin = 0;  // the file offset just after the colon
    std::string value;
    std::vector<std::size_t> offsets;
};

bool is_programs_name(std::string_view name) {
    constexpr std::string_view kName = "programs";
    if (!name.ends_with(kName)) return false;
    if (name.size() == kName.size()) return true;
    const char before = name[name.size() - kName.size() - 1];
    return before == '*' || before == '.';
}

std::vector<Resource> programs_of(std::string_view bytes, const std::vector<Line>& lines) {
    std::vector<Resource> found;
    for (std::size_t i = 0; i < lines.size();) {
        const std::size_t first = i;
        while (i + 1 < lines.size() && continues(text_of(bytes, lines[i]))) ++i;
        const std::size_t last = i++;
        const std::string_view head = text_of(bytes, lines[first]);
        const std::string_view shown = trim(head);
        if (shown.empty() || shown.front() == '!' || shown.front() == '#') continue;
        const auto colon = head.find(':');
        if (colon == std::string_view::npos || !is_programs_name(trim(head.substr(0, colon)))) continue;
        Resource resource{first, last, lines[first].begin + colon + 1, {}, {}};
        for (std::size_t l = first; l <= last; ++l) {
            std::size_t from = l == first ? resource.value_begin : lines[l].begin;
            std::size_t to = lines[l].text_end;
            if (l < last) --to;  // the continuation's backslash
            for (std::size_t at = from; at < to; ++at) {
                resource.value += bytes[at];
                resource.offsets.push_back(at);
            }
        }
        found.push_back(std::move(resource));
    }
    return found;
}

// One entry of a list: where it stands in the value, up to and with its separator.
struct Entry {
    std::size_t begin = 0;
    std::size_t end = 0;      // where its text ends
    std::size_t sep_end = 0;  // past its separator, or end for a last entry without one
};

std::vector<Entry> entries_of(std::string_view value) {
    std::vector<Entry> entries;
    for (std::size_t pos = 0; pos < value.size();) {
        const std::size_t sep = value.find(kEntryEnd, pos);
        Entry entry{pos, sep == std::string_view::npos ? value.size() : sep, 0};
        entry.sep_end = sep == std::string_view::npos ? value.size() : sep + kEntryEnd.size();
        if (!trim(value.substr(entry.begin, entry.end - entry.begin)).empty()) entries.push_back(entry);
        pos = entry.sep_end;
    }
    return entries;
}

struct Parsed {
    bool runs_olvenar = false;
    bool off = false;
};

// An entry reads: an optional '-' (left out of random mode), an optional visual ("GL:"),
// an optional quoted name, and the command.
Parsed parse_entry(std::string_view text) {
    Parsed parsed;
    text = trim(text);
    if (text.starts_with('-')) {
        parsed.off = true;
        text = trim(text.substr(1));
    }
    if (!text.starts_with('"')) {
        const auto word_end = text.find_first_of(" \t\"");
        const std::string_view word = text.substr(0, word_end);
        if (word.ends_with(':')) text = trim(text.substr(word.size()));
    }
    if (text.starts_with('"')) {
        const auto close = text.find('"', 1);
        text = close == std::string_view::npos ? std::string_view() : trim(text.substr(close + 1));
    }
    const std::string_view program = text.substr(0, text.find_first_of(kBlanks));
    const std::string_view base = program.substr(program.find_last_of('/') + 1);
    parsed.runs_olvenar = base == "olvenar";
    return parsed;
}

// The terminator a new line takes: that of the line it follows, else of the one before
// that, else LF.
std::string_view terminator_near(std::string_view bytes, const std::vector<Line>& lines, std::size_t index) {
    for (std::size_t i = index + 1; i-- > 0;) {
        if (lines[i].end > lines[i].text_end) return bytes.substr(lines[i].text_end, lines[i].end - lines[i].text_end);
        if (i == 0) break;
    }
    return "\n";
}

// Puts the entry at the end of the list of the resource.
std::string append_entry(std::string_view bytes, const std::vector<Line>& lines, const Resource& resource) {
    const Line& last = lines[resource.last_line];
    const std::string_view end = terminator_near(bytes, lines, resource.last_line);
    const std::string entry = "\t\t\t\t" + std::string(kXScreenSaverEntry) + "\t\t    ";
    std::string out(bytes);
    const std::string_view value = trim(resource.value);
    // The last entry keeps its separator, or gets one; an empty list gets none.
    const std::string separator = value.empty() || value.ends_with(kEntryEnd) ? "" : std::string(kEntryEnd);
    // A list that ends in a blank line after a continuation: the entry goes before that line.
    if (resource.last_line > resource.first_line && trim(text_of(bytes, last)).empty()) {
        out.insert(last.begin, separator + entry + std::string(kEntryEnd) + "\\" + std::string(end));
        return out;
    }
    const std::string joint = separator + "\\";
    std::string added = joint + std::string(end) + entry + std::string(kEntryEnd);
    // A last line without a terminator keeps none after the new one either.
    if (last.end > last.text_end) added += end;
    out.replace(last.text_end, last.end - last.text_end, added);
    return out;
}

}  // namespace

bool has_programs(std::string_view file) { return !programs_of(file, lines_of(file)).empty(); }

std::optional<std::string> default_programs(std::string_view app_defaults) {
    const auto lines = lines_of(app_defaults);
    const auto found = programs_of(app_defaults, lines);
    if (found.empty()) return std::nullopt;
    const Resource& resource = found.back();
    const std::size_t begin = resource.value_begin;
    const std::size_t end = lines[resource.last_line].end;
    std::string text = "programs:" + std::string(app_defaults.substr(begin, end - begin));
    if (lines[resource.last_line].end == lines[resource.last_line].text_end) text += '\n';
    return text;
}

ProgramsEdit add_saver(std::string_view file, std::string_view programs_if_none) {
    std::string bytes(file);
    auto lines = lines_of(bytes);
    auto found = programs_of(bytes, lines);
    if (found.empty()) {
        // The new resource starts on a line of its own.
        if (!lines.empty() && lines.back().end == lines.back().text_end)
            bytes += terminator_near(bytes, lines, lines.size() - 1);
        bytes += programs_if_none;
        lines = lines_of(bytes);
        found = programs_of(bytes, lines);
        if (found.empty()) return {std::string(file), Listing::absent};
    }
    // The last definition is the one xscreensaver uses.
    const Resource& resource = found.back();
    for (const Entry& entry : entries_of(resource.value)) {
        const Parsed parsed = parse_entry(std::string_view(resource.value).substr(entry.begin, entry.end - entry.begin));
        if (parsed.runs_olvenar) return {std::string(file), parsed.off ? Listing::kept_off : Listing::kept};
    }
    return {append_entry(bytes, lines, resource), Listing::added};
}

ProgramsEdit remove_saver(std::string_view file) {
    const auto lines = lines_of(file);
    // Each cut runs from just after the separator before the entry (or the colon) to just
    // after its own separator, so that the lines around it keep their continuations.
    std::vector<std::pair<std::size_t, std::size_t>> cuts;
    for (const Resource& resource : programs_of(file, lines)) {
        for (const Entry& entry : entries_of(resource.value)) {
            const std::string_view text = std::string_view(resource.value).substr(entry.begin, entry.end - entry.begin);
            if (!parse_entry(text).runs_olvenar) continue;
            const std::size_t from = entry.begin == 0 ? resource.value_begin : resource.offsets[entry.begin - 1] + 1;
            // A last entry without a separator takes the continuation before it, so the
            // line before ends the list.
            const bool last = entry.sep_end == entry.end;
            const std::size_t to = last ? lines[resource.last_line].text_end : resource.offsets[entry.sep_end - 1] + 1;
            cuts.emplace_back(from, to);
        }
    }
    if (cuts.empty()) return {std::string(file), Listing::absent};
    std::string out(file);
    for (auto it = cuts.rbegin(); it != cuts.rend(); ++it) out.erase(it->first, it->second - it->first);
    return {std::move(out), Listing::removed};
}

}  // namespace app
