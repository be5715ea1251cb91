// What the screen shows while the surface's pixels lag behind it: pieces that tile the
// screen, each still only in the display's window, one colour, or the surface's pixels at an
// offset. A step that moves a whole picture is then one copy, from the pixels where they
// stand onto the display, and the surface catches up only when something reads it.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/geometry.h"

namespace plat {

struct ScenePiece {
    enum class Kind : unsigned char {
        Shown,   // what the window showed when the program started, never read since
        Solid,   // colour
        Stored,  // the pixel at (x, y) is the surface's at (x - dx, y - dy)
    };
    Rect rect;
    Kind kind = Kind::Stored;
    int dx = 0;
    int dy = 0;
    std::uint32_t colour = 0;
};

class Scene {
public:
    // The whole screen as the window shows it, or as the surface's pixels hold it.
    static Scene shown(const Rect& screen);
    static Scene stored(const Rect& screen);

    const std::vector<ScenePiece>& pieces() const { return pieces_; }
    bool has_shown() const;

    // r in one colour.
    void fill(const Rect& r, std::uint32_t colour);
    // Whether moving the pixels of src by (mx, my) can be kept as pieces: not when it reads
    // what only the window has, nor when pieces would then be read from above and from below
    // alike, which no single pass over the rows can bring up to date in place.
    bool can_move(const Rect& src, int mx, int my) const;
    // The pixels of dst.offset(-mx, -my) moved to dst, as they stood before.
    void move(const Rect& dst, int mx, int my);

    // Brings pixels (width x height, rows end to end) up to what the pieces say, in place.
    // Shown pieces are left as they are: their pixels are read from the window first, or,
    // when that failed (shown_read false), made black.
    void render(std::uint32_t* pixels, int width, int height, bool shown_read) const;

private:
    // The pieces over r give way to added.
    void replace(const Rect& r, std::vector<ScenePiece> added);
    // Joins p to a piece of the same content beside it, as long as one fits edge to edge.
    void join(ScenePiece p);

    std::vector<ScenePiece> pieces_;
};

}  // namespace plat
