#include "gdi/font_logical.h"

#include <algorithm>
#include <climits>

#include "gdi/font_blend.h"
#include "gdi/font_glyphs.h"
#include "gdi/font_size.h"

namespace plat::fontdetail {

namespace {

class FreeTypeFont final : public Font {
public:
    FreeTypeFont(std::unique_ptr<GlyphCache> glyphs, const FontSize& size, const FontRequest& request)
        : glyphs_(std::move(glyphs)), size_(size), underline_(request.underline), strike_out_(request.strike_out) {}

    int height() const override { return size_.cell; }
    int ascent() const override { return size_.ascent; }

    int text_width(std::string_view text) const override {
        long long width = 0;
        for (const char ch : text) width += glyphs_->advance_64(static_cast<unsigned char>(ch));
        return static_cast<int>(std::min<long long>(whole(width), INT_MAX));
    }

    void draw(Surface& s, const Region& clip, int x, int y, std::string_view text, std::uint32_t xrgb) const override {
        if (clip.empty() || y < -kFar || y > kFar || x > kFar) return;
        const int baseline = y + size_.ascent;
        Rect touched{};
        // The pen may start far off to the left of a long line: it counts wide, and glyphs
        // are placed only once it is near enough for pixel coordinates to hold them.
        // The pen runs in 64ths of a pixel, each glyph set at the whole pixel nearest it, so
        // that what is drawn is as wide as text_width says.
        long long pen = 0;
        for (const char ch : text) {
            const long long at = x + whole(pen);
            if (at > kFar) break;
            const auto byte = static_cast<unsigned char>(ch);
            if (at >= -kFar) {
                const GlyphBitmap& g = glyphs_->bitmap(byte);
                if (g.width > 0) {
                    const Coverage c{g.coverage, g.width, g.rows, static_cast<int>(at) + g.left, baseline - g.top};
                    blend(s, clip, c, xrgb, touched);
                }
            }
            pen += glyphs_->advance_64(byte);
        }
        const int left = std::max(x, -kFar);
        const int right = static_cast<int>(std::clamp<long long>(x + whole(pen), -kFar, kFar));
        const auto line = [&](int top) {
            fill_solid(s, clip, {left, baseline + top, right, baseline + top + size_.line_thickness}, xrgb, touched);
        };
        if (underline_) line(size_.underline_top);
        if (strike_out_) line(size_.strike_top);
        s.mark_dirty(touched);
    }

private:
    static long long whole(long long sixty_fourths) { return (sixty_fourths + 32) >> 6; }

    // Beyond this from the origin nothing can reach a surface, and glyph offsets still fit an int.
    static constexpr int kFar = 1 << 28;

    // Held by pointer: const measuring and drawing still fill the cache on first use.
    std::unique_ptr<GlyphCache> glyphs_;
    FontSize size_;
    bool underline_;
    bool strike_out_;
};

}  // namespace

std::unique_ptr<Font> make_font(std::shared_ptr<const Face> face, const FontRequest& request) {
    const FontSize size = plan_size(face->units, request);
    const GlyphStyle style{request.weight >= 600 && !face->bold, request.italic && !face->italic};
    auto glyphs = GlyphCache::create(std::move(face), size, style);
    if (!glyphs) return nullptr;
    return std::make_unique<FreeTypeFont>(std::move(glyphs), size, request);
}

}  // namespace plat::fontdetail
