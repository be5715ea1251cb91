// A list of rows with its vertical scroll bar inside a control: the list box's client area,
// the combo box's lower part. Drawing, and what the mouse and wheel do to it.
#pragma once

#include "gdi/font.h"
#include "geometry/geometry.h"
#include "user/controls/list_model.h"
#include "user/controls/scroll_model.h"
#include "user/look/canvas.h"

namespace plat::controls {

struct ListPane {
    ListModel model;
    bool scroll_bar = false;  // WS_VSCROLL: a bar at the right, shown all the time
    // A press on the bar: which part, and for the thumb where in it the pointer took it.
    ScrollPart pressed = ScrollPart::None;
    int grab = 0;
    bool selecting = false;  // the mouse went down on a row and drags the selection
};

struct PaneLayout {
    Rect rows;
    Rect bar;  // empty without a scroll bar
    int row_height = 1;

    int visible_rows() const { return std::max(rows.height() / row_height, 1); }
    ScrollGeometry geometry() const { return {bar.height(), bar.width()}; }
};

PaneLayout pane_layout(const ListPane& pane, const Rect& area, const Font& font);
// The scroll bar's numbers: the top row within 0 .. the last top that still fills the rows.
ScrollRange pane_range(const ListPane& pane);

void paint_pane(const look::Canvas& c, const PaneLayout& layout, const ListPane& pane, const Font& font, bool focused);

// The mouse went down at (x, y) of the control, moved to y with the button held, or came
// up. True when the selection changed.
bool pane_press(ListPane& pane, const PaneLayout& layout, int x, int y);
bool pane_drag(ListPane& pane, const PaneLayout& layout, int y);
void pane_release(ListPane& pane);
// An arrow or the track held down: its step once more. True when there is one to repeat.
bool pane_repeat(ListPane& pane);
// The row under a point, or ListModel::kNone.
int pane_row_at(const ListPane& pane, const PaneLayout& layout, int x, int y);
// The wheel, in notches away from the user (positive scrolls up).
void pane_wheel(ListPane& pane, int notches);

}  // namespace plat::controls
