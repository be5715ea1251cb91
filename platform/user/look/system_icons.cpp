// The platform's system icons, drawn in the desktop's sixteen colours: one character a pixel.
#include "user/look/system_icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace plat::look {

namespace {

// Holds each system icon twice: as character art turned into ARGB tables at compile time, and as
// geometric shapes that can be sampled at other sizes. draw_system_icon looks the number up
// through system_icon, paints the table when the canvas's icon side equals the picture's, and
// otherwise fills a buffer by calling system_icon_pixel for each pixel. The two switches over the
// icon numbers must list the same ones, or an icon would exist at one size and come out blank at
// another. kSide is both the side of the art and the unit scale of the shapes, whose constants
// assume 32.
constexpr int kSide = metrics::kClassic.icon;
using Art = std::array<std::string_view, kSide>;

// '.' shows what lies below; the rest name colours of the palette.
constexpr std::uint32_t colour_of(char c) {
    // The visible colours carry alpha 0xFF. A mistyped letter falls into the default and becomes a
    // transparent hole, not an error.
    switch (c) {
    case 'k': return 0xFF000000;
    case 'w': return 0xFFFFFFFF;
    case 'y': return 0xFFFFFF00;
    case 'r': return 0xFFFF0000;
    case 'b': return 0xFF0000FF;
    case 'n': return 0xFF000080;
    default: return 0;
    }
}

// Flattens the art row by row, so the character at row y, column x lands at y * kSide + x. In
// kHandArt the first 'k' of the top row is at column 9, which makes pixels[9] opaque black. Art
// with more rows than kSide does not compile, but a row that is too long is silently cut at kSide
// characters.
constexpr std::array<std::uint32_t, kSide * kSide> pixels_of(const Art& art) {
    std::array<std::uint32_t, kSide * kSide> pixels{};
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) pixels[y * kSide + x] = colour_of(art[y][x]);
    return pixels;
}

// A black exclamation mark on a yellow disc.
constexpr Art kExclamationArt = {
    "................................",
    "..............kkkk..............",
    "..........kkkkyyyykkkk..........",
    "........kkkyyyyyyyyyykkk........",
    ".......kkyyyyyyyyyyyyyykk.......",
    "......kyyyyyyyykkyyyyyyyyk......",
    ".....kyyyyyyyykkkkyyyyyyyyk.....",
    "....kyyyyyyyyykkkkyyyyyyyyyk....",
    "...kkyyyyyyyyykkkkyyyyyyyyykk...",
    "...kyyyyyyyyyykkkkyyyyyyyyyyk...",
    "..kkyyyyyyyyyykkkkyyyyyyyyyykk..",
    "..kyyyyyyyyyyykkkkyyyyyyyyyyyk..",
    "..kyyyyyyyyyyykkkkyyyyyyyyyyyk..",
    "..kyyyyyyyyyyykkkkyyyyyyyyyyyk..",
    ".kyyyyyyyyyyyyykkyyyyyyyyyyyyyk.",
    ".kyyyyyyyyyyyyykkyyyyyyyyyyyyyk.",
    ".kyyyyyyyyyyyyykkyyyyyyyyyyyyyk.",
    ".kyyyyyyyyyyyyykkyyyyyyyyyyyyyk.",
    "..kyyyyyyyyyyyykkyyyyyyyyyyyyk..",
    "..kyyyyyyyyyyyyyyyyyyyyyyyyyyk..",
    "..kyyyyyyyyyyyyyyyyyyyyyyyyyyk..",
    "..kkyyyyyyyyyyykkyyyyyyyyyyykk..",
    "...kyyyyyyyyyykkkkyyyyyyyyyyk...",
    "...kkyyyyyyyyykkkkyyyyyyyyykk...",
    "....kyyyyyyyyyykkyyyyyyyyyyk....",
    ".....kyyyyyyyyyyyyyyyyyyyyk.....",
    "......kyyyyyyyyyyyyyyyyyyk......",
    ".......kkyyyyyyyyyyyyyykk.......",
    "........kkkyyyyyyyyyykkk........",
    "..........kkkkyyyykkkk..........",
    "..............kkkk..............",
    "................................",
};

// A stop sign.
constexpr Art kHandArt = {
    ".........kkkkkkkkkkkkkk.........",
    "........kkwwwwwwwwwwwwkk........",
    ".......kkwwwwwwwwwwwwwwkk.......",
    "......kkwwwwrrrrrrrrwwwwkk......",
    ".....kkwwwwrrrrrrrrrrwwwwkk.....",
    "....kkwwwwrrrrrrrrrrrrwwwwkk....",
    "...kkwwwwrrrrrrrrrrrrrrwwwwkk...",
    "..kkwwwwrrrrrrrrrrrrrrrrwwwwkk..",
    ".kkwwwwrrrrrrrrrrrrrrrrrrwwwwkk.",
    "kkwwwwrrrrrrrrrrrrrrrrrrrrwwwwkk",
    "kwwwwrrrrrrrrrrrrrrrrrrrrrrwwwwk",
    "kwwwrrrrrrrrrrrrrrrrrrrrrrrrwwwk",
    "kwwrrwwwwwrwwwwwrwwwwwrwwwwwrwwk",
    "kwwrrwrrrrrrrwrrrwrrrwrwrrrwrwwk",
    "kwwrrwrrrrrrrwrrrwrrrwrwrrrwrwwk",
    "kwwrrwwwwwrrrwrrrwrrrwrwwwwwrwwk",
    "kwwrrrrrrwrrrwrrrwrrrwrwrrrrrwwk",
    "kwwrrrrrrwrrrwrrrwrrrwrwrrrrrwwk",
    "kwwrrwwwwwrrrwrrrwwwwwrwrrrrrwwk",
    "kwwrrrrrrrrrrrrrrrrrrrrrrrrrrwwk",
    "kwwwrrrrrrrrrrrrrrrrrrrrrrrrwwwk",
    "kwwwwrrrrrrrrrrrrrrrrrrrrrrwwwwk",
    "kkwwwwrrrrrrrrrrrrrrrrrrrrwwwwkk",
    ".kkwwwwrrrrrrrrrrrrrrrrrrwwwwkk.",
    "..kkwwwwrrrrrrrrrrrrrrrrwwwwkk..",
    "...kkwwwwrrrrrrrrrrrrrrwwwwkk...",
    "....kkwwwwrrrrrrrrrrrrwwwwkk....",
    ".....kkwwwwrrrrrrrrrrwwwwkk.....",
    "......kkwwwwrrrrrrrrwwwwkk......",
    ".......kkwwwwwwwwwwwwwwkk.......",
    "........kkwwwwwwwwwwwwkk........",
    ".........kkkkkkkkkkkkkk.........",
};

// Information: a blue i on a white disc.
constexpr Art kAsteriskArt = {
    "................................",
    "..............kkkk..............",
    "..........kkkkwwwwkkkk..........",
    "........kkkwwwwwwwwwwkkk........",
    ".......kkwwwwwwwwwwwwwwkk.......",
    "......kwwwwwwwwbbbwwwwwwwk......",
    ".....kwwwwwwwwbbbbbwwwwwwwk.....",
    "....kwwwwwwwwwbbbbbwwwwwwwwk....",
    "...kkwwwwwwwwwwbbbwwwwwwwwwkk...",
    "...kwwwwwwwwwwwwwwwwwwwwwwwwk...",
    "..kkwwwwwwwwwwwwwwwwwwwwwwwwkk..",
    "..kwwwwwwwwwwwwwwwwwwwwwwwwwwk..",
    "..kwwwwwwwwwbbbbwwwwwwwwwwwwwk..",
    "..kwwwwwwwwwbbbbwwwwwwwwwwwwwk..",
    ".kwwwwwwwwwwbbbbwwwwwwwwwwwwwwk.",
    ".kwwwwwwwwwwwbbbwwwwwwwwwwwwwwk.",
    ".kwwwwwwwwwwwbbbwwwwwwwwwwwwwwk.",
    ".kwwwwwwwwwwwbbbwwwwwwwwwwwwwwk.",
    "..kwwwwwwwwwwbbbwwwwwwwwwwwwwk..",
    "..kwwwwwwwwwwbbbwwwwwwwwwwwwwk..",
    "..kwwwwwwwwwwbbbwwwwwwwwwwwwwk..",
    "..kkwwwwwwwwwbbbwwwwwwwwwwwwkk..",
    "...kwwwwwwwwwbbbwwwwwwwwwwwwk...",
    "...kkwwwwwwwwbbbwwwwwwwwwwwkk...",
    "....kwwwwwwwbbbbbbwwwwwwwwwk....",
    ".....kwwwwwwbbbbbbwwwwwwwwk.....",
    "......kwwwwwwwwwwwwwwwwwwk......",
    ".......kkwwwwwwwwwwwwwwkk.......",
    "........kkkwwwwwwwwwwkkk........",
    "..........kkkkwwwwkkkk..........",
    "..............kkkk..............",
    "................................",
};

// A navy question mark on a white disc.
constexpr Art kQuestionArt = {
    "................................",
    "..............kkkk..............",
    "..........kkkkwwwwkkkk..........",
    "........kkkwwwwwwwwwwkkk........",
    ".......kkwwwwwwwwwwwwwwkk.......",
    "......kwwwwwwwwwwwwwwwwwwk......",
    ".....kwwwwwwwwwwwwwwwwwwwwk.....",
    "....kwwwwwwwwnnnnnnwwwwwwwwk....",
    "...kkwwwwwwwnnnnnnnnwwwwwwwkk...",
    "...kwwwwwwwnnnwwwwnnnwwwwwwwk...",
    "..kkwwwwwwwnnnwwwwnnnwwwwwwwkk..",
    "..kwwwwwwwwwwwwwwnnnnwwwwwwwwk..",
    "..kwwwwwwwwwwwwwnnnnwwwwwwwwwk..",
    "..kwwwwwwwwwwwwnnnnwwwwwwwwwwk..",
    ".kwwwwwwwwwwwwnnnnwwwwwwwwwwwwk.",
    ".kwwwwwwwwwwwwnnnwwwwwwwwwwwwwk.",
    ".kwwwwwwwwwwwwnnnwwwwwwwwwwwwwk.",
    ".kwwwwwwwwwwwwwwwwwwwwwwwwwwwwk.",
    "..kwwwwwwwwwwwnnnwwwwwwwwwwwwk..",
    "..kwwwwwwwwwwwnnnwwwwwwwwwwwwk..",
    "..kwwwwwwwwwwwnnnwwwwwwwwwwwwk..",
    "..kkwwwwwwwwwwwwwwwwwwwwwwwwkk..",
    "...kwwwwwwwwwwwwwwwwwwwwwwwwk...",
    "...kkwwwwwwwwwwwwwwwwwwwwwwkk...",
    "....kwwwwwwwwwwwwwwwwwwwwwwk....",
    ".....kwwwwwwwwwwwwwwwwwwwwk.....",
    "......kwwwwwwwwwwwwwwwwwwk......",
    ".......kkwwwwwwwwwwwwwwkk.......",
    "........kkkwwwwwwwwwwkkk........",
    "..........kkkkwwwwkkkk..........",
    "..............kkkk..............",
    "................................",
};

// These tables have static storage, so the spans that system_icon hands out stay valid for the
// whole run of the program.
constexpr auto kExclamationPixels = pixels_of(kExclamationArt);
constexpr auto kHandPixels = pixels_of(kHandArt);
constexpr auto kAsteriskPixels = pixels_of(kAsteriskArt);
constexpr auto kQuestionPixels = pixels_of(kQuestionArt);

}  // namespace

std::optional<IconPicture> system_icon(unsigned id) {
    // The table is taken by reference because IconPicture keeps only a span; a parameter taken by
    // value would leave that span pointing at a dead copy.
    const auto picture = [](const auto& pixels) { return IconPicture{kSide, kSide, pixels}; };
    switch (id) {
    case kIconHand: return picture(kHandPixels);
    case kIconQuestion: return picture(kQuestionPixels);
    case kIconExclamation: return picture(kExclamationPixels);
    case kIconAsterisk: return picture(kAsteriskPixels);
    default: return std::nullopt;
    }
}

namespace {

// The same ARGB values as in colour_of, so that the sampled icons match the art. A colour changed
// here must be changed there too.
constexpr std::uint32_t kNone = 0, kInk = 0xFF000000, kPaper = 0xFFFFFFFF, kYellow = 0xFFFFFF00, kRed = 0xFFFF0000,
                        kBlue = 0xFF0000FF, kNavyInk = 0xFF000080;

// The shapes in the classic picture's 32 units, with the middle at (16, 16).
struct Point {
    double x, y;
};

// Left and top edges belong to the box, right and bottom edges do not, so boxes that share an edge
// meet without overlapping.
bool in_box(Point p, double left, double top, double right, double bottom) {
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
}

double distance(Point p, double cx, double cy) { return std::hypot(p.x - cx, p.y - cy); }

// A disc of radius 15 in a black line a unit wide, filled with paper.
std::uint32_t disc(Point p, std::uint32_t paper) {
    // At side 32, pixel (1, 15) has its middle at (1.5, 15.5), about 14.5 from the centre, and is
    // ink. Its right neighbour is about 13.5 away and is paper.
    const double d = distance(p, 16, 16);
    if (d > 15) return kNone;
    return d > 14 ? kInk : paper;
}

// The stroke from a to b, width wide.
bool on_stroke(Point p, Point a, Point b, double width) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    // t is how far along the stroke the point nearest to p lies, 0 at a and 1 at b. Clamping it
    // gives the stroke round ends. The two ends must differ, since equal ones would divide by
    // zero.
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)) <= width / 2;
}

std::uint32_t exclamation(Point p) {
    const std::uint32_t base = disc(p, kYellow);
    // Only the inside of the disc comes back as the paper colour, so other results, the outline or
    // nothing, are final. This test needs a paper colour that differs from kInk and kNone.
    if (base != kYellow) return base;
    // A bar narrowing downwards, and the dot.
    const double half = 2.0 - (std::clamp(p.y, 6.0, 19.0) - 6.0) / 13.0;
    // The half width shrinks from 2 at y = 6 to 1 at y = 19, and is 1.5 at y = 12.5. Between y = 5
    // and 6 it is held below 1, which gives the bar a narrower top.
    const bool bar = p.y >= 5 && p.y < 19 && std::abs(p.x - 16) < half && (p.y >= 6 || std::abs(p.x - 16) < 1);
    return bar || distance(p, 16, 23) <= 2.1 ? kInk : kYellow;
}

std::uint32_t asterisk(Point p) {
    const std::uint32_t base = disc(p, kPaper);
    if (base != kPaper) return base;
    // The round dot, the stem, the serif at the stem's upper left, and the foot. The serif ends at
    // x = 13, just where the stem begins.
    const bool i = distance(p, 16.5, 7) <= 2.5 || in_box(p, 13, 12, 16, 26) || in_box(p, 12, 12, 13, 15) ||
                   in_box(p, 12, 24, 18, 26);
    return i ? kBlue : kPaper;
}

std::uint32_t question(Point p) {
    const std::uint32_t base = disc(p, kPaper);
    if (base != kPaper) return base;
    const double d = distance(p, 16, 11.5);
    // A ring from 2.3 to 5 units around (16, 11.5), kept whole in its upper half but only from x =
    // 17.5 rightwards below it. That leaves the hook open at the lower left.
    const bool hook = d >= 2.3 && d <= 5 && (p.y <= 11.5 || p.x >= 17.5);
    // A slanting stroke that leads from the right side of the hook back to the short stem below
    // its middle.
    const bool neck = on_stroke(p, {19, 12}, {15.5, 15.5}, 3);
    // The stem ends at y = 17 and the dot starts at y = 18; the unit between them keeps the two
    // apart.
    const bool mark = hook || neck || in_box(p, 14, 15, 17, 17) || in_box(p, 14, 18, 17, 21);
    return mark ? kNavyInk : kPaper;
}

// The white letters of the stop sign, a unit a cell, as the classic picture spells them.
constexpr std::array<std::string_view, 7> kStopLetters = {
    "wwwww.wwwww.wwwww.wwwww",
    "w.......w...w...w.w...w",
    "w.......w...w...w.w...w",
    "wwwww...w...w...w.wwwww",
    "....w...w...w...w.w....",
    "....w...w...w...w.w....",
    "wwwww...w...wwwww.w....",
};

std::uint32_t hand(Point p) {
    const double dx = std::abs(p.x - 16), dy = std::abs(p.y - 16);
    // An octagon is a square with its corners cut by a limit on dx + dy. Moving a slanted side
    // inwards by inset lowers that limit by inset times the square root of 2, so the bands are as
    // wide on the slants as on the straight sides.
    const auto inside = [&](double inset) { return std::max(dx, dy) <= 16 - inset && dx + dy <= 23 - inset * 1.4142; };
    // The tests go from the outside in, and the first one that fails names the band. At (16.5,
    // 0.5) dy is 15.5, within 16 but beyond 15, so the pixel is ink; at (16.5, 1.5) dy is 14.5,
    // within 15 but beyond 12.8, so it is paper.
    if (!inside(0)) return kNone;
    if (!inside(1)) return kInk;
    if (!inside(3.2)) return kPaper;
    // The lettering starts at (5, 12), one cell a unit. The point (5.5, 12.5) falls in cell (0,
    // 0), a 'w', and is white; (10.5, 12.5) falls in column 5, the gap after the first letter, and
    // is red. The column limit comes from the first row, so the rows must be equally long.
    const int col = static_cast<int>(std::floor(p.x)) - 5, row = static_cast<int>(std::floor(p.y)) - 12;
    if (row >= 0 && row < static_cast<int>(kStopLetters.size()) && col >= 0 &&
        col < static_cast<int>(kStopLetters[0].size()) && kStopLetters[row][col] == 'w')
        return kPaper;
    return kRed;
}

}  // namespace

std::uint32_t system_icon_pixel(unsigned id, int side, int x, int y) {
    // Rejects sides that are zero or negative before the division below, and pixels outside the
    // icon.
    if (side <= 0 || x < 0 || y < 0 || x >= side || y >= side) return kNone;
    // The pixel's middle, in the picture's units.
    const Point p{(x + 0.5) * kSide / side, (y + 0.5) * kSide / side};
    switch (id) {
    case kIconHand: return hand(p);
    case kIconQuestion: return question(p);
    case kIconExclamation: return exclamation(p);
    case kIconAsterisk: return asterisk(p);
    default: return kNone;
    }
}

bool draw_system_icon(const Canvas& c, int x, int y, unsigned id) {
    // This lookup also serves as the check of the number, so an unknown one returns before
    // anything is allocated or drawn.
    const auto classic = system_icon(id);
    if (!classic) return false;
    const int side = c.metrics().icon;
    // Only the exact classic side uses the table; a smaller side is drawn from the shapes as well
    // as a larger one.
    if (side == classic->width) {
        c.picture(x, y, classic->width, classic->height, classic->pixels);
        return true;
    }
    // The cast comes first so that the product is worked out in size_t and not in int.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(side) * side);
    for (int py = 0; py < side; ++py)
        for (int px = 0; px < side; ++px) pixels[static_cast<std::size_t>(py) * side + px] = system_icon_pixel(id, side, px, py);
    c.picture(x, y, side, side, pixels);
    return true;
}

}  // namespace plat::look
