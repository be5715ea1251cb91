/*
 * Maps a dialog control keyword to its argument form, window class and starting style through a
 * constant table searched from top to bottom.
 */
#include "control_statements.h"

#include <algorithm>
#include <array>

#include "styles.h"
#include "token.h"

namespace rc {
namespace {

using namespace win;

// The styles every entry below starts from.
constexpr std::uint32_t child = ws_child | ws_visible;

// Several keywords share a class and differ only in style bits. CONTROL leaves the class empty
// because its own arguments name it.
constexpr auto statements = std::to_array<ControlStatement>({
    {"LTEXT", ControlForm::Labelled, "STATIC", child | ss_left | ws_group},
    {"RTEXT", ControlForm::Labelled, "STATIC", child | ss_right | ws_group},
    {"CTEXT", ControlForm::Labelled, "STATIC", child | ss_center | ws_group},
    {"EDITTEXT", ControlForm::Unlabelled, "EDIT", child | es_left | ws_border | ws_tabstop},
    {"PUSHBUTTON", ControlForm::Labelled, "BUTTON", child | bs_pushbutton | ws_tabstop},
    {"DEFPUSHBUTTON", ControlForm::Labelled, "BUTTON", child | bs_defpushbutton | ws_tabstop},
    {"CHECKBOX", ControlForm::Labelled, "BUTTON", child | bs_checkbox | ws_tabstop},
    {"AUTOCHECKBOX", ControlForm::Labelled, "BUTTON", child | bs_autocheckbox | ws_tabstop},
    {"GROUPBOX", ControlForm::Labelled, "BUTTON", child | bs_groupbox},
    {"ICON", ControlForm::Icon, "STATIC", child | ss_icon},
    {"CONTROL", ControlForm::Generic, "", child},
});

}  // namespace

// The result points into the constant table, so it stays valid for the whole run and is not the
// caller's to free.
const ControlStatement* find_control_statement(std::string_view keyword)
{
    const auto it = std::ranges::find_if(statements, [&](const ControlStatement& s) { return same_word(s.keyword, keyword); });
    return it == statements.end() ? nullptr : &*it;
}

}  // namespace rc
