// Every size of the desktop's look, in screen pixels at a logical resolution: the controls
// and the non-client painting read them from here, so that a frame and what it frames always
// agree. The sizes are the classic ones at 96 dpi and grow with the screen's dots per inch,
// so that the look keeps its size on the glass as the dialog fonts do.
#pragma once

namespace plat::look::metrics {

inline constexpr int kBaseDpi = 96;

// A size of px pixels at 96 dpi, at dpi; never less than a pixel for a size that has one.
constexpr int scaled(int px, int dpi) {
    if (px <= 0) return 0;
    const int s = (px * dpi + kBaseDpi / 2) / kBaseDpi;
    return s < 1 ? 1 : s;
}

struct Metrics {
    // A plain border (WS_BORDER, edit boxes, static frames).
    int border;

    // The modal frame: a black line, a band in the caption's colour, a black line.
    int modal_frame_band;
    int modal_frame;

    // The caption bar, without the black line below it that parts it from the client area.
    int caption_height;
    // The system-menu box is square, the caption's height, with a black line at its right.
    int system_menu_box;
    // The bar drawn inside the system-menu box.
    int system_menu_bar_width;
    int system_menu_bar_height;

    // Push buttons: a black border (heavier for the default button), a white highlight at the
    // top and left, a grey shadow at the bottom and right; pressed, the label moves down and right.
    int button_border;
    int default_button_border;
    int button_highlight_width;
    int button_shadow_width;
    int button_press_shift;

    // The check box's square (and a radio button's), and the gap between it and its label; its
    // border while pressed; how far inside the square the cross keeps; the cross's stroke.
    int check_box;
    int check_box_gap;
    int check_box_pressed_border;
    int check_cross_inset;
    int check_cross_stroke;

    // Group boxes: where the label starts on the top line, and the face left clear around it.
    int group_label_indent;
    int group_label_pad;

    // The dotted focus rectangle lies this far outside the label it marks; its dots' size.
    int focus_margin;
    int focus_dot;

    // The text inside a single-line edit starts this far from its border.
    int edit_margin;
    // A list's row is its text with this much above and below.
    int list_row_pad;
    // A simple combo box: its field's text with this much above and below, then a gap, then its list.
    int combo_field_pad;
    int combo_list_gap;
    // The caret's width.
    int caret_width;

    // Scroll bars: the width of a vertical one (and the height of a horizontal one), which is
    // also the side of its square arrow buttons and of its square thumb.
    int scroll_bar;

    // An icon's side.
    int icon;

    // A message box: the room around its icon, its text and its button.
    int message_box_margin;

    // Menus: the text of an entry starts this far in from the menu's border and its key's name
    // ends as far from the other side; an entry is the font's height and this much above and
    // below it; a separator line has this much room above and below.
    int menu_text_indent;
    int menu_key_gap;
    int menu_item_pad;
    int menu_separator_pad;
};

constexpr Metrics at(int dpi) {
    if (dpi <= 0) dpi = kBaseDpi;
    Metrics m{};
    m.border = scaled(1, dpi);
    m.modal_frame_band = scaled(3, dpi);
    m.modal_frame = m.border + m.modal_frame_band + m.border;
    m.caption_height = scaled(18, dpi);
    m.system_menu_box = m.caption_height;
    m.system_menu_bar_width = scaled(11, dpi);
    m.system_menu_bar_height = scaled(3, dpi);
    m.button_border = scaled(1, dpi);
    m.default_button_border = scaled(2, dpi);
    m.button_highlight_width = scaled(1, dpi);
    m.button_shadow_width = scaled(2, dpi);
    m.button_press_shift = scaled(1, dpi);
    m.check_box = scaled(13, dpi);
    m.check_box_gap = scaled(4, dpi);
    m.check_box_pressed_border = scaled(2, dpi);
    m.check_cross_inset = scaled(2, dpi);
    m.check_cross_stroke = scaled(1, dpi);
    m.group_label_indent = scaled(8, dpi);
    m.group_label_pad = scaled(2, dpi);
    m.focus_margin = scaled(1, dpi);
    m.focus_dot = scaled(1, dpi);
    m.edit_margin = scaled(2, dpi);
    m.list_row_pad = scaled(1, dpi);
    m.combo_field_pad = scaled(3, dpi);
    m.combo_list_gap = scaled(2, dpi);
    m.caret_width = scaled(1, dpi);
    m.scroll_bar = scaled(17, dpi);
    m.icon = scaled(32, dpi);
    m.message_box_margin = scaled(12, dpi);
    m.menu_text_indent = scaled(12, dpi);
    m.menu_key_gap = scaled(16, dpi);
    m.menu_item_pad = scaled(2, dpi);
    m.menu_separator_pad = scaled(4, dpi);
    return m;
}

// The sizes at the classic 96 dpi.
inline constexpr Metrics kClassic = at(kBaseDpi);

}  // namespace plat::look::metrics
