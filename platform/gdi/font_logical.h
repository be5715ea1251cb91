// The Font a request gets: one face at one size and style, with its glyph cache.
#pragma once

#include <memory>

#include "gdi/font.h"
#include "gdi/font_face.h"

namespace plat::fontdetail {

// Null when FreeType cannot size the face.
std::unique_ptr<Font> make_font(std::shared_ptr<const Face> face, const FontRequest& request);

}  // namespace plat::fontdetail
