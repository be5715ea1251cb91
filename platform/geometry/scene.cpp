/*
 * Describes a screen as a list of rectangular pieces, each one colour, a part of the stored pixels
 * at some offset, or content marked as shown, and brings a pixel buffer up to date from it. Fills
 * and moves edit only the list: replace cuts old pieces out of the way and join merges new ones
 * with their neighbours. move checks nothing itself, so can_move has to be asked first whether the
 * result can still be rendered in place. render writes the buffer but leaves the list as it was.
 */
#include "geometry/scene.h"

#include <algorithm>

#include "geometry/pixel_runs.h"

namespace plat {
namespace {

bool same_content(const ScenePiece& a, const ScenePiece& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
    case ScenePiece::Kind::Shown: return true;
    case ScenePiece::Kind::Solid: return a.colour == b.colour;
    // Only equal offsets let two neighbours read one unbroken block of the stored pixels.
    case ScenePiece::Kind::Stored: return a.dx == b.dx && a.dy == b.dy;
    }
    return false;
}

// True when the rects share a whole side, so their bounding box holds exactly their pixels: {0, 0,
// 4, 2} and {4, 0, 9, 2} make {0, 0, 9, 2}.
bool edge_to_edge(const Rect& a, const Rect& b) {
    if (a.top == b.top && a.bottom == b.bottom) return a.right == b.left || b.right == a.left;
    if (a.left == b.left && a.right == b.right) return a.bottom == b.top || b.bottom == a.top;
    return false;
}

// Such pixels already lie where they belong, so render has nothing to do for them.
bool is_identity(const ScenePiece& p) { return p.kind == ScenePiece::Kind::Stored && p.dx == 0 && p.dy == 0; }

}  // namespace

Scene Scene::shown(const Rect& screen) {
    Scene s;
    s.pieces_.push_back({.rect = screen, .kind = ScenePiece::Kind::Shown});
    return s;
}

Scene Scene::stored(const Rect& screen) {
    Scene s;
    s.pieces_.push_back({.rect = screen, .kind = ScenePiece::Kind::Stored});
    return s;
}

bool Scene::has_shown() const {
    return std::any_of(pieces_.begin(), pieces_.end(), [](const ScenePiece& p) { return p.kind == ScenePiece::Kind::Shown; });
}

// r is not clipped here and must lie on the screen, since render writes every pixel of a piece.
void Scene::fill(const Rect& r, std::uint32_t colour) {
    if (r.empty()) return;
    replace(r, {{.rect = r, .kind = ScenePiece::Kind::Solid, .colour = colour}});
}

// Refuses a move that would leave stored pieces shifted both down and up, as no single row order
// could then render them in place. With a piece at dy 3, a move of -5 that reads it could leave
// both 3 and -2. The horizontal offset does not matter, because render builds each row aside. A
// shown piece carries no offset, so a moved copy would lose where it came from.
bool Scene::can_move(const Rect& src, int, int my) const {
    // A piece the move reads from may stay where it is too: both offsets count.
    bool down = false, up = false;
    for (const ScenePiece& p : pieces_) {
        const bool read = !intersect(p.rect, src).empty();
        if (read && p.kind == ScenePiece::Kind::Shown) return false;
        if (p.kind != ScenePiece::Kind::Stored) continue;
        for (const int dy : {p.dy, read ? p.dy + my : p.dy}) {
            down = down || dy > 0;
            up = up || dy < 0;
        }
    }
    return !(down && up);
}

void Scene::move(const Rect& dst, int mx, int my) {
    if (dst.empty()) return;
    const Rect src = dst.offset(-mx, -my);
    std::vector<ScenePiece> added;
    // Collected from the old list before replace cuts dst out of it, so src and dst may overlap.
    for (const ScenePiece& p : pieces_) {
        const Rect i = intersect(p.rect, src);
        if (i.empty()) continue;
        ScenePiece q = p;
        q.rect = i.offset(mx, my);
        if (q.kind == ScenePiece::Kind::Stored) {
            // Offsets add up, always relative to the stored pixels: a pixel at (x, y) comes from
            // (x - dx, y - dy), so dy 3 moved by 2 reads five rows above.
            q.dx += mx;
            q.dy += my;
        }
        added.push_back(q);
    }
    replace(dst, std::move(added));
}

// Keeps the pieces disjoint, provided that those added lie within r and do not overlap each other.
void Scene::replace(const Rect& r, std::vector<ScenePiece> added) {
    std::vector<ScenePiece> kept;
    kept.reserve(pieces_.size() + 4);
    for (const ScenePiece& p : pieces_) {
        const Rect i = intersect(p.rect, r);
        if (i.empty()) {
            kept.push_back(p);
            continue;
        }
        const Rect& o = p.rect;
        auto keep = [&](const Rect& part) {
            if (part.empty()) return;
            ScenePiece q = p;
            q.rect = part;
            kept.push_back(q);
        };
        // A cut piece keeps its kind, colour and offsets; offsets are relative, so they hold for
        // any part of it.
        keep({o.left, o.top, o.right, i.top});
        keep({o.left, i.bottom, o.right, o.bottom});
        keep({o.left, i.top, i.left, i.bottom});
        keep({i.right, i.top, o.right, i.bottom});
    }
    pieces_ = std::move(kept);
    for (const ScenePiece& p : added) join(p);
}

void Scene::join(ScenePiece p) {
    // Starts over after each merge, as the grown rect may now line up with a piece passed over
    // before. Each merge removes a piece, so the loop ends.
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            if (!same_content(pieces_[i], p) || !edge_to_edge(pieces_[i].rect, p.rect)) continue;
            p.rect = bounding(p.rect, pieces_[i].rect);
            // Filling the gap from the back changes the order, which is harmless while pieces are
            // disjoint.
            pieces_[i] = pieces_.back();
            pieces_.pop_back();
            joined = true;
            break;
        }
    }
    pieces_.push_back(p);
}

// With shown_read the buffer already holds the shown pieces and they are left alone; otherwise
// they are set to 0. Stored pieces must not mix positive and negative dy.
void Scene::render(std::uint32_t* pixels, int width, int height, bool shown_read) const {
    std::vector<const ScenePiece*> work;
    bool from_below = false;
    for (const ScenePiece& p : pieces_) {
        if (is_identity(p) || (p.kind == ScenePiece::Kind::Shown && shown_read)) continue;
        work.push_back(&p);
        from_below = from_below || (p.kind == ScenePiece::Kind::Stored && p.dy < 0);
    }
    if (work.empty()) return;
    const auto row_at = [&](int y) { return pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); };
    const bool moved = std::any_of(work.begin(), work.end(), [](const ScenePiece* p) { return p->kind == ScenePiece::Kind::Stored; });
    if (!moved) {
        // Colours only: nothing reads the pixels, so each piece is set where it lies, as the
        // raster's fills set them.
        bool streamed = false;
        for (const ScenePiece* p : work) {
            const std::uint32_t colour = p->kind == ScenePiece::Kind::Solid ? p->colour : 0u;
            const auto w = static_cast<std::size_t>(p->rect.width());
            // Decided for each piece by its own size, so small ones still go through the cache;
            // one stream_done covers them all.
            const bool stream = w * static_cast<std::size_t>(p->rect.height()) * sizeof colour >= pixel_runs::threshold();
            const auto run = stream ? pixel_runs::stream_pixels : pixel_runs::fill_pixels;
            streamed = streamed || stream;
            if (p->rect.left == 0 && p->rect.right == width) {
                run(row_at(p->rect.top), w * static_cast<std::size_t>(p->rect.height()), colour);
                continue;
            }
            for (int y = p->rect.top; y < p->rect.bottom; ++y) run(row_at(y) + p->rect.left, w, colour);
        }
        if (streamed) pixel_runs::stream_done();
        return;
    }
    // Pieces read only from rows above or at their own (or only from below or at their own):
    // visiting the rows away from where they read means a row is overwritten only once
    // nothing still reads it. A row is made whole in a line first, since its own pieces may
    // read it at other columns.
    std::vector<std::uint32_t> line(static_cast<std::size_t>(width));
    // With dy 2, row 9 reads row 7, so going bottom-up writes row 7 only after its last reader. A
    // negative dy reads from below and needs top-down.
    const int first = from_below ? 0 : height - 1;
    const int end = from_below ? height : -1;
    const int step = from_below ? 1 : -1;
    for (int y = first; y != end; y += step) {
        bool any = false;
        for (const ScenePiece* p : work) {
            if (y < p->rect.top || y >= p->rect.bottom) continue;
            any = true;
            std::uint32_t* out = line.data() + p->rect.left;
            const auto n = static_cast<std::size_t>(p->rect.width());
            if (p->kind == ScenePiece::Kind::Stored)
                std::copy_n(row_at(y - p->dy) + (p->rect.left - p->dx), n, out);
            else
                std::fill_n(out, n, p->kind == ScenePiece::Kind::Solid ? p->colour : 0u);
        }
        if (!any) continue;
        // Copies back only the spans of the pieces at work: elsewhere the line holds zeros or
        // leftovers of earlier rows, and the buffer's own pixels must stay.
        for (const ScenePiece* p : work) {
            if (y < p->rect.top || y >= p->rect.bottom) continue;
            std::copy_n(line.data() + p->rect.left, static_cast<std::size_t>(p->rect.width()), row_at(y) + p->rect.left);
        }
    }
}

}  // namespace plat
