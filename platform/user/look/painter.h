// The look of the desktop's controls, all in one place. Rectangles are the control's own,
// in the canvas's coordinates; each call paints the whole of what it is given.
#pragma once

#include <string_view>

#include "gdi/font.h"
#include "geometry/geometry.h"
#include "user/look/canvas.h"
#include "user/look/palette.h"

namespace plat::look {

enum class Align { Left, Center, Right };

struct TextStyle {
    Align align = Align::Left;
    bool wrap = true;       // break between words where the box is too narrow
    bool mnemonic = true;   // '&' marks the underlined character
    bool disabled = false;  // greyed
};

// A dialog's face: the background of the dialog and of its static controls.
void dialog_face(const Canvas& c, const Rect& r);

// Static text in its box, clipped to it; the face behind it is the caller's. Returns the
// bounds of the drawn lines, for a focus rectangle.
Rect label(const Canvas& c, const Rect& box, std::string_view marked, const Font& font, const TextStyle& style);

// The dotted rectangle that marks the control with the focus; every other pixel of its edge.
void focus_rect(const Canvas& c, const Rect& r, std::uint32_t colour = palette::kBlack);

struct ButtonState {
    bool pressed = false;
    bool is_default = false;  // the heavy frame of the button that Enter presses
    bool focused = false;
    bool disabled = false;
};
void push_button(const Canvas& c, const Rect& r, std::string_view marked, const Font& font, const ButtonState& s);

struct CheckState {
    bool checked = false;
    bool pressed = false;  // the mouse is down on it
    bool focused = false;
    bool disabled = false;
};
void check_box(const Canvas& c, const Rect& r, std::string_view marked, const Font& font, const CheckState& s);
// The round mark of a radio button, as large as a check box's square, with a dot when chosen.
void radio_button(const Canvas& c, const Rect& r, std::string_view marked, const Font& font, const CheckState& s);

// A frame with its label set into the top line.
void group_box(const Canvas& c, const Rect& r, std::string_view marked, const Font& font, bool disabled);

void black_frame(const Canvas& c, const Rect& r);
void gray_frame(const Canvas& c, const Rect& r);

// The border of an edit box or a list, with the white field inside it.
void field(const Canvas& c, const Rect& r, bool border);

}  // namespace plat::look
