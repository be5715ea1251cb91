// The platform's system icons, drawn in the desktop's sixteen colours: one character a pixel.
#include "user/look/system_icons.h"

#include <array>
#include <string_view>

namespace plat::look {

namespace {

constexpr int kSide = metrics::kClassic.icon;
using Art = std::array<std::string_view, kSide>;

// '.' shows what lies below; the rest name colours of the palette.
constexpr std::uint32_t colour_of(char c) {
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

constexpr auto kExclamationPixels = pixels_of(kExclamationArt);
constexpr auto kHandPixels = pixels_of(kHandArt);
constexpr auto kAsteriskPixels = pixels_of(kAsteriskArt);
constexpr auto kQuestionPixels = pixels_of(kQuestionArt);

}  // namespace

std::optional<IconPicture> system_icon(unsigned id) {
    const auto picture = [](const auto& pixels) { return IconPicture{kSide, kSide, pixels}; };
    switch (id) {
    case kIconHand: return picture(kHandPixels);
    case kIconQuestion: return picture(kQuestionPixels);
    case kIconExclamation: return picture(kExclamationPixels);
    case kIconAsterisk: return picture(kAsteriskPixels);
    default: return std::nullopt;
    }
}

}  // namespace plat::look
