// A scroll bar's numbers and parts, apart from any window: where its arrows, track and
// square thumb lie for a range and position, what a point hits, and where a drag leads.
#pragma once

namespace plat::controls {

enum class ScrollPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };

struct ScrollRange {
    int min = 0;
    int max = 0;
    int pos = 0;

    int clamp(int p) const { return p < min ? min : p > max ? max : p; }
    bool empty() const { return max <= min; }
};

// Lengths along the bar: its length, and its thickness, which is also the side of the arrow
// buttons and of the thumb.
struct ScrollGeometry {
    int length = 0;
    int thickness = 0;

    int track_begin() const { return thickness; }
    int track_end() const { return length - thickness; }
    // Where the thumb can travel: the track less one thumb. 0 when there is no room.
    int travel() const {
        const int t = track_end() - track_begin() - thickness;
        return t > 0 ? t : 0;
    }
    // The thumb's start along the bar; -1 when there is no thumb (no room or an empty range).
    int thumb_at(const ScrollRange& r) const;
    ScrollPart hit(int along, const ScrollRange& r) const;
    // The position for a thumb dragged to start at thumb_start.
    int pos_for_thumb(int thumb_start, const ScrollRange& r) const;
};

}  // namespace plat::controls
