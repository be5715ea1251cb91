/*
 * Parses a DIALOG statement by recursive descent, writing straight into the Dialog as tokens
 * arrive. parse_dialog reads the header, lets options consume statements up to BEGIN or '{', then
 * calls control once per statement until the block ends. The small readers for ids, positions and
 * sizes are chained with &&, so the order of the operands is the order of the syntax and the first
 * failure stops the rest. That false travels up to the caller while the message stays in the
 * reader; fields read before the fault keep their new values.
 */
#include "dialog_parser.h"

#include <array>
#include <optional>

#include "control_statements.h"
#include "styles.h"

namespace rc {
namespace {

constexpr std::int64_t min_coordinate = -32768;
constexpr std::int64_t max_coordinate = 32767;
// Covers a 16-bit id written signed or unsigned: -1 and 65535 both pass, and they remain different
// ints in Control::id.
constexpr std::int64_t min_control_id = -32768;
constexpr std::int64_t max_control_id = 65535;

// The classes with a window-system ordinal; their names are matched with case ignored.
constexpr std::array<std::string_view, 6> predefined_classes = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};

bool coordinate(StatementReader& in, std::string_view what, int& value)
{
    std::int64_t v = 0;
    if (!in.integer(what, min_coordinate, max_coordinate, v))
        return false;
    // Cannot lose bits, because the range check above has already passed; on failure value is left
    // as it was.
    value = static_cast<int>(v);
    return true;
}

bool position(StatementReader& in, int& x, int& y)
{
    return coordinate(in, "x", x) && in.expect_comma() && coordinate(in, "y", y);
}

bool size(StatementReader& in, int& cx, int& cy)
{
    return coordinate(in, "width", cx) && in.expect_comma() && coordinate(in, "height", cy);
}

bool rectangle(StatementReader& in, int& x, int& y, int& cx, int& cy)
{
    return position(in, x, y) && in.expect_comma() && size(in, cx, cy);
}

bool control_id(StatementReader& in, int& id)
{
    std::int64_t v = 0;
    if (!in.integer("control id", min_control_id, max_control_id, v))
        return false;
    id = static_cast<int>(v);
    return true;
}

// False is no fault here: it means the next token is not a comma, which stays unread for whoever
// comes next.
bool optional_comma(StatementReader& in)
{
    if (!in.peek().is_punct(','))
        return false;
    in.take();
    return true;
}

// [, style [, exstyle]] after the statement's other arguments.
bool trailing_styles(StatementReader& in, Control& control, bool with_style)
{
    if (with_style) {
        // Without a comma the statement ends here with its default style. An extended style
        // therefore needs the style written before it, except in the generic form, which has read
        // its style already and passes with_style as false.
        if (!optional_comma(in))
            return true;
        // The style set from the statement table goes in as the first argument; extended and
        // dialog styles have no such default and pass 0.
        if (!in.style(control.style, control.style))
            return false;
    }
    return !optional_comma(in) || in.style(0, control.ex_style);
}

// An icon control names its icon in quotes or by number; a number becomes "#number".
bool icon_name(StatementReader& in, std::string& text)
{
    if (in.peek().kind == TokenKind::String)
        return in.string("icon name", text);
    std::int64_t number = 0;
    if (!in.integer("icon id", 1, 65535, number))
        return false;
    // Names and numbers share one text field, so icon 101 is kept as "#101", the same text a
    // quoted "#101" gives.
    text = "#" + std::to_string(number);
    return true;
}

bool class_name(StatementReader& in, std::string& name)
{
    Token token = in.take();
    if (token.kind != TokenKind::String && token.kind != TokenKind::Identifier)
        return in.fail(token, "expected a window class but found " + quoted(token));
    name = std::move(token.text);
    // Gives predefined classes one spelling, so "button" and "Button" both end up as "BUTTON";
    // another class name keeps the script's own case.
    for (const std::string_view predefined : predefined_classes) {
        if (same_word(name, predefined))
            name = predefined;
    }
    return true;
}

// Reads the arguments in the order the form prescribes. The class and style in c must be set
// beforehand, since most forms only adjust the style and leave the class alone.
bool control_arguments(StatementReader& in, ControlForm form, Control& c)
{
    switch (form) {
    case ControlForm::Labelled:
        return in.string("control text", c.text) && in.expect_comma() && control_id(in, c.id) && in.expect_comma() &&
               rectangle(in, c.x, c.y, c.cx, c.cy) && trailing_styles(in, c, true);
    case ControlForm::Unlabelled:
        return control_id(in, c.id) && in.expect_comma() && rectangle(in, c.x, c.y, c.cx, c.cy) && trailing_styles(in, c, true);
    case ControlForm::Icon:
        if (!icon_name(in, c.text) || !in.expect_comma() || !control_id(in, c.id) || !in.expect_comma() || !position(in, c.x, c.y))
            return false;
        // The size of an icon is optional: without it cx and cy keep the values they had. A style
        // can only follow a size.
        if (!optional_comma(in))
            return true;
        return size(in, c.cx, c.cy) && trailing_styles(in, c, true);
    // The generic form names its class itself, replacing the one from the table, and puts the
    // style before the rectangle.
    case ControlForm::Generic:
        return in.string("control text", c.text) && in.expect_comma() && control_id(in, c.id) && in.expect_comma() &&
               class_name(in, c.class_name) && in.expect_comma() && in.style(c.style, c.style) && in.expect_comma() &&
               rectangle(in, c.x, c.y, c.cx, c.cy) && trailing_styles(in, c, false);
    }
    return false;
}

bool control(StatementReader& in, Control& control)
{
    const Token keyword = in.take();
    const ControlStatement* statement =
        keyword.kind == TokenKind::Identifier ? find_control_statement(keyword.text) : nullptr;
    if (!statement) {
        if (keyword.kind == TokenKind::Identifier)
            return in.fail(keyword, "unknown control statement '" + keyword.text + "'");
        // TokenKind::End is the end of the input, not the word END, so this is where a block that
        // was never closed is reported.
        if (keyword.kind == TokenKind::End)
            return in.fail(keyword, "DIALOG without END");
        return in.fail(keyword, "expected a control statement or END but found " + quoted(keyword));
    }
    control.class_name = statement->class_name;
    control.style = statement->style;
    return control_arguments(in, statement->form, control);
}

// The statements between the header and BEGIN.
bool options(StatementReader& in, Dialog& dialog)
{
    // Stays empty until a STYLE is read, which keeps "STYLE 0" apart from no STYLE at all: the
    // first gives 0, the second the popup, border and system menu default below.
    std::optional<std::uint32_t> style;
    bool caption = false;
    // Only peeks at the opening word; begin_block in parse_dialog consumes it. Statements may come
    // in any order, and a repeated one replaces the earlier value.
    while (!in.peek().is_keyword("BEGIN") && !in.peek().is_punct('{')) {
        const Token statement = in.take();
        if (statement.is_keyword("STYLE")) {
            std::uint32_t value = 0;
            if (!in.style(0, value))
                return false;
            style = value;
        } else if (statement.is_keyword("CAPTION")) {
            if (!in.string("caption", dialog.caption))
                return false;
            caption = true;
        } else if (statement.is_keyword("FONT")) {
            std::int64_t points = 0;
            // A size of at least 1 lets font_points > 0 mean, further down, that a FONT statement
            // was read.
            if (!in.integer("font size", 1, 32767, points) || !in.expect_comma() || !in.string("font name", dialog.font_face))
                return false;
            dialog.font_points = static_cast<int>(points);
        } else if (statement.is_keyword("EXSTYLE")) {
            // Checked, but the resource table keeps no extended style for a dialog.
            std::uint32_t ignored = 0;
            if (!in.style(0, ignored))
                return false;
        } else if (statement.kind == TokenKind::Identifier) {
            return in.fail(statement, "unknown dialog statement '" + statement.text + "'");
        } else {
            return in.fail(statement, "expected BEGIN but found " + quoted(statement));
        }
    }
    // As the classic compiler does: a caption brings its title bar, a font the flag that
    // tells the dialog manager to use it.
    using namespace win;
    dialog.style = style.value_or(ws_popup | ws_border | ws_sysmenu) | (caption ? ws_caption : 0) |
                   (dialog.font_points > 0 ? ds_setfont : 0);
    return true;
}

}  // namespace

bool parse_dialog(StatementReader& in, Dialog& dialog)
{
    in.skip_memory_options();
    if (!position(in, dialog.x, dialog.y) || !in.expect_comma() || !size(in, dialog.cx, dialog.cy) || !options(in, dialog) ||
        !in.begin_block())
        return false;
    while (!in.end_block()) {
        // Starts fresh for each statement so that nothing carries over from the control before;
        // one that fails is not added to the dialog.
        Control c;
        if (!control(in, c))
            return false;
        dialog.controls.push_back(std::move(c));
    }
    return true;
}

}  // namespace rc
