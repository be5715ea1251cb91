/*
 * Parses a script statement by statement into a Script, reading icon files as their statements
 * come up. Tokens flow from the Preprocessor through the StatementReader, which also keeps the
 * first fault. The parsing steps return false to unwind, and run then asks the reader whether that
 * meant a fault or the plain end of the script. A step that fails must therefore record a fault,
 * or a partial script would pass as complete.
 */
#include "script_parser.h"

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "dialog_parser.h"
#include "file_io.h"
#include "icon_reader.h"
#include "preprocessor.h"
#include "statement_reader.h"

namespace rc {
namespace {

// A string's length is kept in one byte.
constexpr std::size_t max_string_length = 255;
// The largest 16-bit value. The range check against it also makes the later casts to unsigned
// lossless.
constexpr std::int64_t max_id = 65535;

// Resource types of the classic compiler this one does not build.
constexpr std::array<std::string_view, 10> unsupported_types = {
    "ACCELERATORS", "BITMAP", "CURSOR", "DIALOGEX", "FONT", "MENU", "MENUEX", "MESSAGETABLE", "RCDATA", "VERSIONINFO"};

// Meant for a single run, which moves the finished script out.
class ScriptParser {
public:
    explicit ScriptParser(const std::filesystem::path& rc_file) : tokens_(rc_file), in_(tokens_, tokens_.symbols()) {}

    Outcome<Script> run()
    {
        while (statement()) {
        }
        if (in_.fault())
            return *in_.fault();
        // Ids are unique within a kind, so the result does not depend on the order of statements
        // in the source.
        std::ranges::sort(script_.strings, {}, &StringEntry::id);
        std::ranges::sort(script_.icons, {}, &Icon::id);
        std::ranges::sort(script_.dialogs, {}, &Dialog::id);
        return std::move(script_);
    }

private:
    // One top-level statement; false at the end of the script or on a fault.
    bool statement()
    {
        const Token& next = in_.peek();
        if (next.kind == TokenKind::End)
            return false;
        if (next.is_keyword("STRINGTABLE")) {
            in_.take();
            return string_table();
        }
        // Copied because next refers to the look-ahead slot, which reading the id empties. The
        // copy places the fault for a duplicate id.
        const Token at = next;
        std::int64_t id = 0;
        if (!in_.integer("resource id", 1, max_id, id))
            return false;
        const Token type = in_.take();
        // The id is checked before the body is parsed, so a duplicate is reported without opening
        // its icon file.
        if (type.is_keyword("ICON"))
            return unique(icon_ids_, id, at, "icon") && icon(static_cast<unsigned>(id), type);
        if (type.is_keyword("DIALOG"))
            return unique(dialog_ids_, id, at, "dialog") && dialog(static_cast<unsigned>(id));
        if (std::ranges::any_of(unsupported_types, [&](std::string_view t) { return type.is_keyword(t); }))
            return in_.fail(type, "resource type " + type.text + " is not supported");
        if (type.kind == TokenKind::Identifier)
            return in_.fail(type, "unknown resource type '" + type.text + "'");
        return in_.fail(type, "expected a resource type but found " + quoted(type));
    }

    // Each kind has its own set, so icon 1 and dialog 1 can coexist. String ids are shared by all
    // the string tables of the script.
    bool unique(std::set<std::int64_t>& seen, std::int64_t id, const Token& at, std::string_view kind)
    {
        return seen.insert(id).second || in_.fail(at, std::string(kind) + " " + std::to_string(id) + " is defined twice");
    }

    bool string_table()
    {
        in_.skip_memory_options();
        if (!in_.begin_block())
            return false;
        while (!in_.end_block()) {
            const Token at = in_.peek();
            // Checked before the id, so that the message names the unclosed table and not a
            // missing number.
            if (at.kind == TokenKind::End)
                return in_.fail(at, "STRINGTABLE without END");
            std::int64_t id = 0;
            if (!in_.integer("string id", 0, max_id, id) || !unique(string_ids_, id, at, "string"))
                return false;
            // The comma is optional: 5, "Open" and 5 "Open" give the same entry.
            if (in_.peek().is_punct(','))
                in_.take();
            StringEntry entry{static_cast<unsigned>(id), {}};
            const Token text = in_.peek();
            if (!in_.string("string", entry.text))
                return false;
            // Counts decoded bytes: 255 pass, 256 fail.
            if (entry.text.size() > max_string_length)
                return in_.fail(text, "string " + std::to_string(id) + " is longer than 255 bytes");
            script_.strings.push_back(std::move(entry));
        }
        return true;
    }

    bool icon(unsigned id, const Token& at)
    {
        in_.skip_memory_options();
        const Token name = in_.peek();
        std::string file;
        if (!in_.string("icon file name", file))
            return false;
        std::ranges::replace(file, '\\', '/');
        // The type token's file is the one holding the statement, which may be an include: in
        // res/app.rc, "img\app.ico" opens res/img/app.ico.
        const auto path = std::filesystem::path(at.file).parent_path() / file;
        const auto bytes = read_file(path);
        if (!bytes)
            return in_.fail(name, "cannot open icon file '" + path.string() + "'");
        auto image = read_icon(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
        if (!image.ok())
            return in_.fail(name, "icon file '" + path.string() + "': " + image.error());
        script_.icons.push_back({id, std::move(image).value()});
        return true;
    }

    bool dialog(unsigned id)
    {
        Dialog d;
        d.id = id;
        if (!parse_dialog(in_, d))
            return false;
        script_.dialogs.push_back(std::move(d));
        return true;
    }

    // Must stay declared before in_, which is built from references to it and to its symbols.
    Preprocessor tokens_;
    StatementReader in_;
    Script script_;
    std::set<std::int64_t> string_ids_, icon_ids_, dialog_ids_;
};

}  // namespace

Outcome<Script> parse_script(const std::filesystem::path& rc_file)
{
    return ScriptParser(rc_file).run();
}

}  // namespace rc
