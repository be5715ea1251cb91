/*
 * Converts between a scroll position and a pixel offset along the bar, and names the part under a
 * point. The hit test takes the thumb's place from the same calculation as the painting, so the
 * two agree.
 */
#include "user/controls/scroll_model.h"

namespace plat::controls {

int ScrollGeometry::thumb_at(const ScrollRange& r) const {
    if (r.empty() || travel() <= 0) return -1;
    // With length 100, thickness 10 and a range of 0 to 100, travel is 70, so position 50 puts the
    // thumb at 10 + 35 = 45.
    const long long offset = static_cast<long long>(r.clamp(r.pos) - r.min) * travel() / (r.max - r.min);
    return track_begin() + static_cast<int>(offset);
}

ScrollPart ScrollGeometry::hit(int along, const ScrollRange& r) const {
    if (along < 0 || along >= length) return ScrollPart::None;
    if (along < track_begin()) return ScrollPart::LineUp;
    if (along >= track_end()) return ScrollPart::LineDown;
    const int thumb = thumb_at(r);
    if (thumb < 0) return ScrollPart::None;
    if (along < thumb) return ScrollPart::PageUp;
    if (along < thumb + thickness) return ScrollPart::Thumb;
    return ScrollPart::PageDown;
}

int ScrollGeometry::pos_for_thumb(int thumb_start, const ScrollRange& r) const {
    if (r.empty() || travel() <= 0) return r.min;
    const long long offset = thumb_start - track_begin();
    const long long span = r.max - r.min;
    // Rounded to the nearest position, so that a thumb left where it was drawn stays put.
    const long long pos = r.min + (offset * span * 2 + travel()) / (2LL * travel());
    return r.clamp(static_cast<int>(offset < 0 ? r.min : pos));
}

}  // namespace plat::controls
