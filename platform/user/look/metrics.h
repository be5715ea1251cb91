// Every size of the desktop's look, in screen pixels: the controls and the non-client
// painting read them from here, so that a frame and what it frames always agree.
#pragma once

namespace plat::look::metrics {

// A plain one-pixel border (WS_BORDER, edit boxes, static frames).
inline constexpr int kBorder = 1;

// The modal frame: a black line, a band in the caption's colour, a black line.
inline constexpr int kModalFrameBand = 3;
inline constexpr int kModalFrame = kBorder + kModalFrameBand + kBorder;

// The caption bar, without the black line below it that parts it from the client area.
inline constexpr int kCaptionHeight = 18;
// The system-menu box is square, the caption's height, with a black line at its right.
inline constexpr int kSystemMenuBox = kCaptionHeight;
// The bar drawn inside the system-menu box.
inline constexpr int kSystemMenuBarWidth = 11;
inline constexpr int kSystemMenuBarHeight = 3;

// Push buttons: a black border (two pixels for the default button), a white highlight at the
// top and left, a grey shadow at the bottom and right; pressed, the label moves down and right.
inline constexpr int kButtonBorder = 1;
inline constexpr int kDefaultButtonBorder = 2;
inline constexpr int kButtonHighlightWidth = 1;
inline constexpr int kButtonShadowWidth = 2;
inline constexpr int kButtonPressShift = 1;

// The check box's square, and the gap between it and its label; its border while pressed;
// how far inside the square the cross keeps.
inline constexpr int kCheckBox = 13;
inline constexpr int kCheckBoxGap = 4;
inline constexpr int kCheckBoxPressedBorder = 2;
inline constexpr int kCheckCrossInset = 2;

// Group boxes: where the label starts on the top line, and the face left clear around it.
inline constexpr int kGroupLabelIndent = 8;
inline constexpr int kGroupLabelPad = 2;

// The dotted focus rectangle lies this far outside the label it marks.
inline constexpr int kFocusMargin = 1;

// The text inside a single-line edit starts this far from its border.
inline constexpr int kEditMargin = 2;
// A list's row is its text with this much above and below.
inline constexpr int kListRowPad = 1;
// A simple combo box: its field's text with this much above and below, then a gap, then its list.
inline constexpr int kComboFieldPad = 3;
inline constexpr int kComboListGap = 2;
// The caret's width.
inline constexpr int kCaretWidth = 1;

// Scroll bars: the width of a vertical one (and the height of a horizontal one), which is
// also the side of its square arrow buttons and of its square thumb.
inline constexpr int kScrollBar = 17;

// An icon's side.
inline constexpr int kIcon = 32;

// Menus: the text of an entry starts this far in from the menu's border and its key's name
// ends as far from the other side; an entry is the font's height and this much above and
// below it; a separator line has this much room above and below.
inline constexpr int kMenuTextIndent = 12;
inline constexpr int kMenuKeyGap = 16;
inline constexpr int kMenuItemPad = 2;
inline constexpr int kMenuSeparatorPad = 4;

}  // namespace plat::look::metrics
