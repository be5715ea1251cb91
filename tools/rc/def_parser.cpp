/*
 * Reads a module-definition file line by line into a Module. Each line is split into words, and
 * its first word picks the statement that checks the rest; after EXPORTS, lines that start with no
 * statement keyword are export entries. Parsing stops at the first fault, which is kept in the
 * parser and returned in place of the module. Some statements are only checked, and nothing of
 * them reaches the result.
 */
#include "def_parser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <set>
#include <span>
#include <vector>

#include "file_io.h"
#include "token.h"

namespace rc {
namespace {

// A word remembers whether it was quoted, since a quoted word never counts as a keyword, a number
// or an export name. Only a quoted word can be empty.
struct Word {
    std::string text;
    bool quoted = false;
};

// A word listed here also needs its own branch in line(), where whatever is left over is taken as
// EXPORTS.
constexpr std::array<std::string_view, 11> statements = {
    "NAME", "MODULE", "DESCRIPTION", "EXETYPE", "PROTMODE", "STUB", "CODE", "DATA", "HEAPSIZE", "STACKSIZE", "EXPORTS"};
constexpr std::array<std::string_view, 3> application_types = {"WINDOWAPI", "WINDOWCOMPAT", "NOTWINDOWCOMPAT"};
// CODE and DATA share this list, and the attributes are checked but not stored.
constexpr std::array<std::string_view, 12> segment_attributes = {
    "PRELOAD", "LOADONCALL", "MOVEABLE", "FIXED", "DISCARDABLE", "PURE",
    "IMPURE",  "SHARED",     "NONSHARED", "MULTIPLE", "SINGLE", "NONE"};
constexpr std::array<std::string_view, 2> export_flags = {"RESIDENTNAME", "NODATA"};
// The upper limit for heap size, stack size and export ordinals alike.
constexpr long max_size = 65535;

bool one_of(std::span<const std::string_view> words, std::string_view word)
{
    return std::ranges::any_of(words, [&](std::string_view w) { return same_word(w, word); });
}

// A decimal or 0x-prefixed hexadecimal number filling the whole word.
std::optional<long> number(std::string_view text)
{
    int base = 10;
    // from_chars does not accept a 0x prefix itself, so it is cut off here. A bare "0x" stays
    // decimal and fails below, because parsing stops at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Trailing characters are an error, so "12k" is no number. A minus sign does pass, which is
    // why callers check the lower bound too.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// Holds the state of one parse. run() moves the module out at the end, so each file needs a new
// parser.
class DefParser {
public:
    explicit DefParser(std::string file) : file_(std::move(file)) {}

    Outcome<Module> run(std::string_view text)
    {
        // line_ goes up only after a line has been handled, so a fault carries the number of the
        // line it is on. The last line needs no newline: its end is the text's size, and start
        // then steps past that and ends the loop.
        for (std::size_t start = 0; start <= text.size(); ++line_) {
            auto end = text.find('\n', start);
            if (end == std::string_view::npos)
                end = text.size();
            auto line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            // The local variable hides the method of the same name, hence this->. A false result
            // means that fail() has filled fault_, so every failing path must go through fail().
            if (!this->line(line))
                return *fault_;
            start = end + 1;
        }
        if (!have_name_)
            return Diagnostic{file_, 0, "no NAME statement"};
        return std::move(module_);
    }

private:
    // Returns false so that a check can record its fault and leave in one statement.
    bool fail(std::string message)
    {
        fault_ = Diagnostic{file_, line_, std::move(message)};
        return false;
    }

    // Splits at blanks and drops everything from a semicolon on, unless it stands inside quotes.
    // Either quote character may open a string, and only the same one closes it: 'it''s' gives
    // it's.
    bool split(std::string_view line, std::vector<Word>& words)
    {
        std::size_t i = 0;
        while (i < line.size()) {
            const char c = line[i];
            if (c == ' ' || c == '\t') {
                ++i;
            } else if (c == ';') {
                break;
            } else if (c == '\'' || c == '"') {
                Word word{{}, true};
                for (++i;; ++i) {
                    if (i >= line.size())
                        return fail("unterminated string");
                    if (line[i] == c) {
                        // A doubled quote stands for one quote.
                        if (i + 1 < line.size() && line[i + 1] == c) {
                            word.text += c;
                            ++i;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    word.text += line[i];
                }
                words.push_back(std::move(word));
            } else {
                // A quote also ends a bare word, so ab'cd' becomes two words.
                const auto end = std::min(line.find_first_of(" \t;'\"", i), line.size());
                words.push_back({std::string(line.substr(i, end - i)), false});
                i = end;
            }
        }
        return true;
    }

    bool line(std::string_view text)
    {
        std::vector<Word> words;
        if (!split(text, words))
            return false;
        if (words.empty())
            return true;
        const Word& first = words.front();
        // Keywords win over export names: inside the EXPORTS section an unquoted keyword at the
        // start of a line ends the section.
        if (first.quoted || !one_of(statements, first.text)) {
            if (in_exports_)
                return export_entry(words);
            return fail("unknown statement '" + first.text + "'");
        }
        in_exports_ = false;
        const std::string keyword = first.text;
        const std::span<const Word> args = std::span(words).subspan(1);
        if (same_word(keyword, "NAME") || same_word(keyword, "MODULE"))
            return name(args);
        if (same_word(keyword, "DESCRIPTION"))
            return quoted_argument(args, "DESCRIPTION", &module_.description);
        if (same_word(keyword, "STUB"))
            return quoted_argument(args, "STUB", nullptr);
        if (same_word(keyword, "EXETYPE"))
            return exetype(args);
        if (same_word(keyword, "PROTMODE"))
            return args.empty() || fail("PROTMODE takes no arguments");
        if (same_word(keyword, "CODE") || same_word(keyword, "DATA"))
            return segment(args, keyword);
        if (same_word(keyword, "HEAPSIZE"))
            return size(args, "HEAPSIZE", module_.heap_size);
        if (same_word(keyword, "STACKSIZE"))
            return size(args, "STACKSIZE", module_.stack_size);
        // Only EXPORTS is left here. Its first entry may stand on the same line.
        in_exports_ = true;
        return args.empty() || export_entry(args);
    }

    bool name(std::span<const Word> args)
    {
        if (have_name_)
            return fail("the module is named twice");
        if (args.empty() || args.size() > 2 || args[0].quoted)
            return fail("expected NAME module-name [application-type]");
        if (args.size() == 2 && !one_of(application_types, args[1].text))
            return fail("unknown application type '" + args[1].text + "'");
        module_.name = args[0].text;
        have_name_ = true;
        return true;
    }

    // With a null text the argument is checked and then dropped, as for STUB.
    bool quoted_argument(std::span<const Word> args, std::string_view keyword, std::string* text)
    {
        if (args.size() != 1 || !args[0].quoted)
            return fail("expected " + std::string(keyword) + " 'text'");
        if (text)
            *text = args[0].text;
        return true;
    }

    bool exetype(std::span<const Word> args)
    {
        if (args.empty() || !same_word(args[0].text, "WINDOWS"))
            return fail("only EXETYPE WINDOWS is supported");
        if (args.size() == 1)
            return true;
        const auto& version = args[1].text;
        const auto dot = version.find('.');
        // The dot is tested before the parts are cut, so "3.10" is checked as 3 and 10 while "3"
        // fails at once.
        const bool well_formed = args.size() == 2 && dot != std::string::npos &&
                                 number(std::string_view(version).substr(0, dot)) &&
                                 number(std::string_view(version).substr(dot + 1));
        return well_formed || fail("expected EXETYPE WINDOWS [major.minor]");
    }

    bool segment(std::span<const Word> args, const std::string& keyword)
    {
        if (args.empty())
            return fail(keyword + " needs segment attributes");
        for (const Word& attribute : args) {
            if (attribute.quoted || !one_of(segment_attributes, attribute.text))
                return fail("unknown " + keyword + " attribute '" + attribute.text + "'");
        }
        return true;
    }

    // Leaves value as it was on a fault. 65535, or 0xFFFF, is the largest size accepted. A
    // repeated statement overwrites the earlier size.
    bool size(std::span<const Word> args, std::string_view keyword, int& value)
    {
        const auto n = args.size() == 1 && !args[0].quoted ? number(args[0].text) : std::nullopt;
        if (!n)
            return fail("expected " + std::string(keyword) + " number");
        if (*n < 0 || *n > max_size)
            return fail(std::string(keyword) + " " + args[0].text + " is out of range");
        value = static_cast<int>(*n);
        return true;
    }

    // name[=internal-name] [@ordinal] [RESIDENTNAME] [NODATA]
    bool export_entry(std::span<const Word> words)
    {
        const std::string& entry = words[0].text;
        // "Foo=Bar" exports Foo, and the internal name is dropped. "=Bar" leaves an empty name,
        // which is refused below.
        const std::string name = entry.substr(0, entry.find('='));
        if (words[0].quoted || name.empty() || name.front() == '@')
            return fail("expected an exported name but found '" + entry + "'");
        // The set compares exactly, so Foo and FOO are two exports.
        if (!export_names_.insert(name).second)
            return fail("'" + name + "' is exported twice");
        for (std::size_t i = 1; i < words.size(); ++i) {
            const std::string& word = words[i].text;
            if (!words[i].quoted && one_of(export_flags, word))
                continue;
            // The quoted test comes first because front() needs a non-empty word.
            if (words[i].quoted || word.front() != '@')
                return fail("unexpected '" + word + "' in the export of " + name);
            // "@ 3" and "@3" both give the ordinal.
            std::string_view digits = std::string_view(word).substr(1);
            // A lone @ takes the next word as its number. With no word left, digits stays empty
            // and the ordinal is refused.
            if (digits.empty() && i + 1 < words.size())
                digits = words[++i].text;
            const auto ordinal = number(digits);
            if (!ordinal || *ordinal < 1 || *ordinal > max_size)
                return fail("bad ordinal in the export of " + name);
            // Ordinals are kept only to find duplicates across the whole file; the module stores
            // just the names, in file order.
            if (!ordinals_.insert(*ordinal).second)
                return fail("ordinal " + std::to_string(*ordinal) + " is used twice");
        }
        module_.exports.push_back(name);
        return true;
    }

    std::string file_;
    int line_ = 1;
    Module module_;
    bool have_name_ = false;
    bool in_exports_ = false;
    std::set<std::string> export_names_;
    std::set<long> ordinals_;
    std::optional<Diagnostic> fault_;
};

}  // namespace

Outcome<Module> parse_def(const std::filesystem::path& def_file)
{
    const auto text = read_file(def_file);
    if (!text)
        return Diagnostic{def_file.string(), 0, "cannot open the file"};
    return DefParser(def_file.string()).run(*text);
}

}  // namespace rc
