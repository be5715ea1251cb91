// FreeType itself and the font files it has open, each shared by every Font drawn from it.
#pragma once

#include <memory>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace plat::fontdetail {

using FtLibrary = std::shared_ptr<FT_LibraryRec_>;

// Null when FreeType cannot start.
FtLibrary start_freetype();

// What sizing needs from a face, in its design units.
struct FaceUnits {
    int units_per_em = 0;
    int ascent = 0;   // above the baseline
    int descent = 0;  // below the baseline, positive
    int avg_width = 0;
    int underline_position = 0;  // centre of the line, negative below the baseline
    int underline_thickness = 0;
};

struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};

struct Face {
    FtLibrary library;  // declared first: it must outlive the face
    std::unique_ptr<FT_FaceRec_, FaceDeleter> face;
    FaceUnits units;
    bool bold = false;
    bool italic = false;
};

// Null when FreeType cannot open the file or the face has no outlines to scale.
std::shared_ptr<const Face> open_face(const FtLibrary& library, const std::string& file, int index);

}  // namespace plat::fontdetail
