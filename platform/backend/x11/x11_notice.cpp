/*
 * Paints a centred, raised box with one line of text over the whole window, using only core X
 * drawing. The box takes its size from the measured text and the window limits it; black, face,
 * edges and text then go on in that order, each over the last.
 */
#include "backend/x11/x11_notice.h"

#include <algorithm>
#include <cstring>

namespace plat {
namespace {

// The system's face, light and dark edges, as its dialogs draw them (0x00RRGGBB on a
// TrueColor visual, the only kind the saver draws on).
constexpr unsigned long kBlack = 0x000000;
constexpr unsigned long kFace = 0xC0C0C0;
constexpr unsigned long kLight = 0xFFFFFF;
constexpr unsigned long kShadow = 0x808080;
constexpr int kMargin = 24;

void fill(Display* d, Window w, GC gc, unsigned long rgb, int x, int y, int width, int height) {
    // In a tiny window the box less its frame can be negative, which as unsigned would be a huge
    // rectangle.
    XSetForeground(d, gc, rgb);
    XFillRectangle(d, w, gc, x, y, static_cast<unsigned>(std::max(0, width)), static_cast<unsigned>(std::max(0, height)));
}

}  // namespace

void draw_keyboard_notice(Display* display, Window window, GC gc, int width, int height) {
    XFontStruct* font = XLoadQueryFont(display, "-misc-fixed-bold-r-normal--13-*-*-*-*-*-iso8859-1");
    // With neither font the text measures 0 and an empty box of 48 by 48 is drawn.
    if (!font) font = XLoadQueryFont(display, "fixed");
    const int length = static_cast<int>(std::strlen(kKeyboardElsewhereText));
    const int text_width = font ? XTextWidth(font, kKeyboardElsewhereText, length) : 0;
    const int line = font ? font->ascent + font->descent : 0;
    // A text 400 wide makes a box of 448, which starts at x 288 in a window of 1024.
    const int box_width = std::min(width, text_width + 2 * kMargin);
    const int box_height = std::min(height, line + 2 * kMargin);
    const int x = (width - box_width) / 2, y = (height - box_height) / 2;
    fill(display, window, gc, kBlack, 0, 0, width, height);
    // A black frame, then the raised face inside it.
    fill(display, window, gc, kFace, x + 1, y + 1, box_width - 2, box_height - 2);
    fill(display, window, gc, kLight, x + 1, y + 1, box_width - 2, 1);
    fill(display, window, gc, kLight, x + 1, y + 1, 1, box_height - 2);
    // Drawn after the light edges, so the corners they share are dark.
    fill(display, window, gc, kShadow, x + 1, y + box_height - 2, box_width - 2, 1);
    fill(display, window, gc, kShadow, x + box_width - 2, y + 1, 1, box_height - 2);
    if (font) {
        XSetFont(display, gc, font->fid);
        XSetForeground(display, gc, kBlack);
        // XDrawString takes the baseline, hence the ascent below the margin.
        XDrawString(display, window, gc, x + kMargin, y + kMargin + font->ascent, kKeyboardElsewhereText, length);
        XFreeFont(display, font);
    }
    XFlush(display);
}

}  // namespace plat
