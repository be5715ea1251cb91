// What the Font dialog offers and what it gives back, apart from its windows: the styles a
// family has, the sizes, and the logical-font record filled from a choice.
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "gdi/font.h"
#include "win.h"

namespace plat::commdlg {

// The sizes offered for a scalable face, in points; any other whole size may be typed.
inline constexpr std::array kSizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
inline constexpr int kMinSize = 1;
inline constexpr int kMaxSize = 999;
// The size shown for a record whose height is 0, the system's default: its 16-pixel cell.
inline constexpr int kDefaultSize = 12;

enum class Style { Regular, Italic, Bold, BoldItalic };

// The style's name as the dialog shows it.
std::string_view style_name(Style s);
// The styles a family has, in the order the dialog lists them; Standard when it names none.
std::vector<Style> styles_of(const FontFamily& family);
Style style_of(int weight, bool italic);
// The wanted style if the family has it, else the nearest it has: the same weight, then the
// same slant, then the first.
Style nearest_style(const std::vector<Style>& offered, Style wanted);

// The point size a record's height stands for at the screen's logical inch (dpi pixels).
int points_from_height(int lf_height, int dpi);
// The record's height for a point size: negative, the character height in pixels.
std::int16_t height_from_points(int points, int dpi);
// A typed size: digits only, spaces around allowed, kMinSize to kMaxSize.
std::optional<int> parse_size(std::string_view text);

// Fills the choice into the record: height, weight, italics, face and the ANSI character
// set; every other field stays as it was.
void fill_record(LOGFONT& record, std::string_view face, Style style, int points, int dpi);

}  // namespace plat::commdlg
