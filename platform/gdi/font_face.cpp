/*
 * Opens font files through FreeType and records what sizing and styling need, once, at opening.
 * The measures stay in design units, so one face serves fonts of every size. Each measure has a
 * fallback for fonts whose tables lack it. The face holds a share of the library, which therefore
 * closes after the last face.
 */
#include "gdi/font_face.h"

#include FT_TRUETYPE_TABLES_H

namespace plat::fontdetail {

namespace {

// Windows sizes cells by the OS/2 "win" metrics; fonts without them fall back to hhea.
void read_vertical(FT_Face face, const TT_OS2* os2, FaceUnits& u) {
    if (os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
        u.ascent = os2->usWinAscent;
        u.descent = os2->usWinDescent;
    } else if (face->ascender - face->descender > 0) {
        u.ascent = face->ascender;
        // FreeType's descender is normally negative below the baseline, so -200 is kept as 200.
        u.descent = -face->descender;
    } else {
        u.ascent = u.units_per_em * 4 / 5;
        // Taken as the remainder so that both parts add up to the em despite rounding: 2048 gives
        // 1638 and 410.
        u.descent = u.units_per_em - u.ascent;
    }
}

int x_advance(FT_Face face) {
    const FT_UInt index = FT_Get_Char_Index(face, 'x');
    // FT_LOAD_NO_SCALE yields design units and needs no size set; on 0 the caller uses half an em.
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) != 0) return 0;
    return static_cast<int>(face->glyph->advance.x);
}

FaceUnits read_units(FT_Face face) {
    FaceUnits u;
    u.units_per_em = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks an absent OS/2 table with version 0xFFFF.
    if (os2 != nullptr && os2->version == 0xFFFF) os2 = nullptr;
    read_vertical(face, os2, u);
    u.avg_width = os2 != nullptr && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : x_advance(face);
    if (u.avg_width <= 0) u.avg_width = u.units_per_em / 2;
    u.underline_position = face->underline_position;
    u.underline_thickness = face->underline_thickness > 0 ? face->underline_thickness : u.units_per_em / 14;
    return u;
}

// The 600 matches the limit make_font sets for requests, so a semi-bold face is not emboldened
// again.
bool is_bold(FT_Face face) {
    if (face->style_flags & FT_STYLE_FLAG_BOLD) return true;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    return os2 != nullptr && os2->version != 0xFFFF && os2->usWeightClass >= 600;
}

}  // namespace

FtLibrary start_freetype() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return nullptr;
    return FtLibrary(library, FT_Done_FreeType);
}

std::shared_ptr<const Face> open_face(const FtLibrary& library, const std::string& file, int index) {
    FT_Face raw = nullptr;
    if (FT_New_Face(library.get(), file.c_str(), index, &raw) != 0) return nullptr;
    auto face = std::make_shared<Face>();
    face->library = library;
    // From here the early return below also closes the raw face.
    face->face.reset(raw);
    if (!FT_IS_SCALABLE(raw)) return nullptr;
    face->units = read_units(raw);
    face->bold = is_bold(raw);
    face->italic = (raw->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    return face;
}

}  // namespace plat::fontdetail
