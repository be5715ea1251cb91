// Logical fonts: a face chosen by fontconfig, glyphs drawn by FreeType and cached.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/geometry.h"
#include "geometry/surface.h"

namespace plat {

// What a program asks for, in the terms of its logical-font record.
struct FontRequest {
    int height = 0;  // < 0: character height in pixels; > 0: cell height; 0: the default size
    int width = 0;   // nonzero: average character width in pixels, the face scaled to it
    int weight = 0;  // 0 or 400 normal, 700 bold; >= 600 picks a bold face
    bool italic = false;
    bool underline = false;
    bool strike_out = false;
    std::string face;  // Windows-1252 face name; unknown faces fall back as fontconfig chooses
};

class Font {
public:
    virtual ~Font() = default;
    // Cell height (ascent + descent) and ascent, in pixels.
    virtual int height() const = 0;
    virtual int ascent() const = 0;
    // Advance width of a line of Windows-1252 text, in pixels.
    virtual int text_width(std::string_view text) const = 0;
    // Blends the text's glyphs onto the surface in one colour, the cell's top-left corner at
    // (x, y), clipped to clip; underline and strike-out lines included. Marks what it changed.
    virtual void draw(Surface& s, const Region& clip, int x, int y, std::string_view text,
                      std::uint32_t xrgb) const = 0;
};

// A family the desktop offers, with the styles its faces have.
struct FontFamily {
    std::string name;  // Windows-1252
    bool regular = false;
    bool italic = false;
    bool bold = false;
    bool bold_italic = false;
};

// Owns the font machinery: the fontconfig configuration, FreeType and the open faces.
class FontLibrary {
public:
    static std::unique_ptr<FontLibrary> create();  // null when FreeType cannot start
    virtual ~FontLibrary() = default;
    // Null only when no face at all can be found.
    virtual std::unique_ptr<Font> open(const FontRequest& request) = 0;
    // The scalable families that can show every letter of Windows-1252, each once, unsorted.
    virtual std::vector<FontFamily> families() const = 0;
    // The family of the face a request resolves to: the asked-for name when that face bears
    // it, else the face's own; empty when there is no face.
    virtual std::string family_of(const FontRequest& request) const = 0;
};

}  // namespace plat
