/*
 * Tries the handle itself, then the stock system font, and lends a pointer that the font object
 * still owns.
 */
#include "gdi/selected_font.h"

#include "gdi/gdi_state.h"

namespace plat {

const Font* font_of_object(HFONT font) {
    GdiState& g = gdi();
    for (HGDIOBJ h : {font, g.stock[SYSTEM_FONT]}) {
        const GdiObject* o = g.objects.get(h);
        const FontObject* f = o ? std::get_if<FontObject>(&o->value) : nullptr;
        if (f && f->font) return f->font.get();
    }
    return nullptr;
}

}  // namespace plat
