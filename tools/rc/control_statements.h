// The control statements of a dialog template and the classes and styles each one means.
#pragma once

#include <cstdint>
#include <string_view>

namespace rc {

// The arguments a statement takes ([...] may be left off):
enum class ControlForm {
    Labelled,    // text, id, x, y, cx, cy [, style [, exstyle]]
    Unlabelled,  // id, x, y, cx, cy [, style [, exstyle]]
    Icon,        // icon (name or number), id, x, y [, cx, cy [, style [, exstyle]]]
    Generic,     // text, id, class, style, x, y, cx, cy [, exstyle]
};

struct ControlStatement {
    std::string_view keyword;
    ControlForm form;
    std::string_view class_name;  // empty: the statement names it
    std::uint32_t style;          // before the statement's own style; WS_CHILD | WS_VISIBLE included
};

// The statement of that keyword (letter case ignored), if there is one.
const ControlStatement* find_control_statement(std::string_view keyword);

}  // namespace rc
