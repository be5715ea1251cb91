/*
 * Lays out, paints and handles the mouse for rows with an optional scroll bar, without knowing the
 * window around them. The caller computes a PaneLayout from the area and font and passes it to the
 * painting and mouse functions. A press records in the pane either the part of the bar it hit or
 * that a row is being selected; pane_drag() and pane_repeat() act on that record until
 * pane_release() clears it. Positions are in the control's coordinates, and the model does the
 * clamping of the top row.
 */
#include "user/controls/list_pane.h"

#include <algorithm>

#include "user/look/lists.h"
#include "user/screen_metrics.h"
#include "user/look/painter.h"

namespace plat::controls {

namespace {

constexpr int kWheelRows = 3;

}  // namespace

PaneLayout pane_layout(const ListPane& pane, const Rect& area, const Font& font) {
    PaneLayout l;
    l.row_height = font.height() + 2 * screen_metrics().list_row_pad;
    l.rows = area;
    if (pane.scroll_bar) {
        // In an area narrower than the bar the rows shrink to no width instead of a negative one,
        // and the bar takes what there is.
        l.rows.right = std::max(area.left, area.right - screen_metrics().scroll_bar);
        l.bar = {l.rows.right, area.top, area.right, area.bottom};
    }
    return l;
}

ScrollRange pane_range(const ListPane& pane) {
    // Ten items, a page of 4 and top 2 give a range of 0 to 6 at 2; a list that fits gives 0 to 0.
    return {0, std::max(pane.model.count() - pane.model.page(), 0), pane.model.top()};
}

void paint_pane(const look::Canvas& c, const PaneLayout& layout, const ListPane& pane, const Font& font, bool focused) {
    c.fill(layout.rows, 0xFFFFFF);
    const look::Canvas rows = c.inside(layout.rows);
    const ListModel& m = pane.model;
    const int focus_row = m.selection() == ListModel::kNone ? 0 : m.selection();
    // Runs until y passes the bottom, so a row cut off there is still drawn, though visible_rows()
    // counts whole rows only.
    for (int i = m.top(), y = 0; i < m.count() && y < layout.rows.height(); ++i, y += layout.row_height) {
        const bool selected = i == m.selection();
        look::list_item(rows, {0, y, layout.rows.width(), y + layout.row_height}, m.item(i).text, font, selected,
                        focused && i == focus_row);
    }
    if (focused && m.count() == 0) look::focus_rect(rows, {0, 0, layout.rows.width(), layout.row_height});
    if (layout.bar.empty()) return;
    const ScrollRange range = pane_range(pane);
    look::scroll_bar(c, layout.bar,
                     {.vertical = true,
                      .thumb = layout.geometry().thumb_at(range),
                      .first_pressed = pane.pressed == ScrollPart::LineUp,
                      .last_pressed = pane.pressed == ScrollPart::LineDown,
                      .disabled = range.empty()});
}

int pane_row_at(const ListPane& pane, const PaneLayout& layout, int x, int y) {
    if (!layout.rows.contains(x, y)) return ListModel::kNone;
    // With top 3, rows 16 high and a point 40 below the rows' top, this is 3 + 40 / 16 = 5. Blank
    // space below the last item fails the check that follows.
    const int row = pane.model.top() + (y - layout.rows.top) / layout.row_height;
    return pane.model.valid(row) ? row : ListModel::kNone;
}

namespace {

// What a part of the bar does when pressed.
void scroll_by_part(ListPane& pane, ScrollPart part) {
    ListModel& m = pane.model;
    const int page = std::max(m.page() - 1, 1);
    switch (part) {
    case ScrollPart::LineUp: m.set_top(m.top() - 1); break;
    case ScrollPart::LineDown: m.set_top(m.top() + 1); break;
    case ScrollPart::PageUp: m.set_top(m.top() - page); break;
    case ScrollPart::PageDown: m.set_top(m.top() + page); break;
    default: break;
    }
}

}  // namespace

bool pane_press(ListPane& pane, const PaneLayout& layout, int x, int y) {
    pane.model.set_page(layout.visible_rows());
    if (layout.bar.contains(x, y)) {
        const ScrollRange range = pane_range(pane);
        const int along = y - layout.bar.top;
        pane.pressed = layout.geometry().hit(along, range);
        // The offset within the thumb keeps it from jumping to the pointer: taken at 34 with the
        // thumb at 30, grab is 4, and a move to 54 asks for 50.
        if (pane.pressed == ScrollPart::Thumb) pane.grab = along - layout.geometry().thumb_at(range);
        else scroll_by_part(pane, pane.pressed);
        return false;
    }
    const int row = pane_row_at(pane, layout, x, y);
    if (row == ListModel::kNone) return false;
    // Set even when the row was already selected, so that a drag starting there still moves the
    // selection.
    pane.selecting = true;
    const int before = pane.model.selection();
    pane.model.select(row);
    return row != before;
}

bool pane_drag(ListPane& pane, const PaneLayout& layout, int y) {
    if (pane.pressed == ScrollPart::Thumb) {
        const ScrollRange range = pane_range(pane);
        pane.model.set_top(layout.geometry().pos_for_thumb(y - layout.bar.top - pane.grab, range));
        // Only the view scrolled, so the answer is false; a caller that wants the thumb to follow
        // must repaint by itself.
        return false;
    }
    if (!pane.selecting) return false;
    // Dragged past the rows, the selection follows the list as it scrolls.
    const int last_visible = pane.model.top() + layout.visible_rows() - 1;
    int row = pane.model.top() + (y - layout.rows.top) / layout.row_height;
    // Needs its own case because integer division rounds toward zero: 5 pixels above the rows, -5
    // / 16 is 0 and would name the top row.
    if (y < layout.rows.top) row = pane.model.top() - 1;
    else if (row > last_visible) row = last_visible + 1;
    row = std::clamp(row, 0, pane.model.count() - 1);
    if (pane.model.count() == 0 || row == pane.model.selection()) return false;
    // However far below the pointer is, the list moves one row per call: top 2 with five rows
    // selects at most row 7, which makes the top 3.
    pane.model.select(row);
    return true;
}

void pane_release(ListPane& pane) {
    pane.pressed = ScrollPart::None;
    pane.selecting = false;
}

bool pane_repeat(ListPane& pane) {
    // The thumb follows the pointer in pane_drag() and has no step to repeat.
    if (pane.pressed == ScrollPart::None || pane.pressed == ScrollPart::Thumb) return false;
    scroll_by_part(pane, pane.pressed);
    return true;
}

// One notch is three rows: from top 10, two notches toward the user ask for 16, which set_top()
// limits to the last top.
void pane_wheel(ListPane& pane, int notches) { pane.model.set_top(pane.model.top() - notches * kWheelRows); }

}  // namespace plat::controls
