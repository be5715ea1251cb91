#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>

#include "gdi/font.h"
#include "installed_faces.h"

namespace plat {
namespace {

// A pixel equals this value just where white text has full coverage, which lets the underline test
// tell a solid line from a soft edge.
constexpr std::uint32_t kWhite = 0x00FFFFFF;

class FontTest : public ::testing::Test {
protected:
    // FontStyleTest inherits this pair, so the same static pointer is filled and reset once more
    // for its suite. Fonts are locals of the tests and are gone before the reset.
    static void SetUpTestSuite() { library_ = FontLibrary::create(); }
    static void TearDownTestSuite() { library_.reset(); }

    // A fatal failure here makes GoogleTest skip the test body, so the tests use library_ without
    // a check of their own.
    void SetUp() override { ASSERT_NE(library_, nullptr); }

    // Reports a failed open but still returns the null pointer, because the ASSERT macros only
    // work in functions returning void. Callers therefore need their own ASSERT_TRUE before they
    // use the font.
    static std::unique_ptr<Font> open(const FontRequest& request) {
        auto font = library_->open(request);
        EXPECT_NE(font, nullptr) << "face '" << request.face << "' height " << request.height;
        return font;
    }

    // The text in white on black; the blue channel is then the coverage itself.
    static Surface render(const Font& font, std::string_view text, int x = 4, int y = 4) {
        // The extra 32 columns leave room for ink that passes the advance width, as a slanted last
        // letter can. With the default margins, text 50 pixels wide in a 27 pixel cell gets a
        // surface of 90 by 35.
        Surface s(font.text_width(text) + 2 * x + 32, font.height() + 2 * y);
        font.draw(s, Region(s.bounds()), x, y, text, kWhite);
        return s;
    }

    inline static std::unique_ptr<FontLibrary> library_;
};

// Faint antialiased edges count towards the total but not towards the box, so the box follows the
// visible shape of a letter.
struct Ink {
    Rect box;  // pixels of at least half coverage
    long total = 0;
};

Ink ink_of(const Surface& s) {
    Ink ink;
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            const int a = static_cast<int>(s.at(x, y) & 0xFF);
            ink.total += a;
            // Right and bottom are exclusive: a lone pixel at (7, 9) gives {7, 9, 8, 10}. With no
            // pixel at 128 or more, the box stays as it was constructed.
            if (a >= 128) ink.box = bounding(ink.box, {x, y, x + 1, y + 1});
        }
    }
    return ink;
}

// Mean x of the ink in rows [top, bottom).
double centre_x(const Surface& s, int top, int bottom) {
    // Each column is weighted by its coverage: 255 at x 10 and 85 at x 14 give (2550 + 1190) / 340
    // = 11.
    double sum = 0, weight = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < s.width(); ++x) {
            const double a = s.at(x, y) & 0xFF;
            sum += a * x;
            weight += a;
        }
    }
    // Rows without ink would divide zero by zero. They yield 0 instead, which a caller can't tell
    // from ink in column 0.
    return weight > 0 ? sum / weight : 0;
}

TEST_F(FontTest, NegativeHeightIsTheCharacterHeight) {
    const auto font = open({.height = -24, .face = "Liberation Sans"});
    ASSERT_TRUE(font);
    // The cell adds the face's internal leading: 24 * (1854 + 434) / 2048 for Liberation Sans.
    EXPECT_EQ(font->height(), 27);
    // 24 * 1854 / 2048 is 21.7, rounded to 22.
    EXPECT_EQ(font->ascent(), 22);

    const Ink h = ink_of(render(*font, "H", 4, 4));
    // 0.69 of 24 is about 16.6 rows; the range allows for rounding at the edges and for the
    // half-coverage threshold of the box.
    EXPECT_GE(h.box.height(), 15);  // cap height about 0.69 em
    EXPECT_LE(h.box.height(), 18);
    // The bottom is one past the last inked row: with the text at y 4 and an ascent of 22, the H
    // ends in row 25 and the box at 26.
    EXPECT_EQ(h.box.bottom, 4 + font->ascent()) << "the H stands on the baseline";
}

TEST_F(FontTest, PositiveHeightIsTheCellHeight) {
    // A positive height covers ascent and descent together and must be met exactly. Odd and small
    // sizes are where rounding the two parts separately could end up a pixel off.
    for (const int h : {8, 13, 16, 20, 37, 100}) {
        for (const char* face : {"Liberation Sans", "DejaVu Sans", "Liberation Serif"}) {
            const auto font = open({.height = h, .face = face});
            ASSERT_TRUE(font);
            EXPECT_EQ(font->height(), h) << face;
            // The baseline must lie below the middle of the cell and still leave a row for
            // descenders: for a height of 13 the ascent may be 7 to 12.
            EXPECT_GT(font->ascent(), h / 2) << face;
            EXPECT_LT(font->ascent(), h) << face;
        }
    }
}

TEST_F(FontTest, ZeroHeightIsTheDefaultCell) {
    // The height is left out here. The font must then agree with an explicit 16 in ascent and text
    // width too, not just in cell height.
    const auto zero = open({.face = "Liberation Sans"});
    const auto sixteen = open({.height = 16, .face = "Liberation Sans"});
    ASSERT_TRUE(zero && sixteen);
    EXPECT_EQ(zero->height(), 16);
    EXPECT_EQ(zero->ascent(), sixteen->ascent());
    EXPECT_EQ(zero->text_width("Hello, world"), sixteen->text_width("Hello, world"));
}

TEST_F(FontTest, WidthScalesTheFaceHorizontally) {
    const auto natural = open({.height = -24, .face = "Liberation Sans"});
    const auto narrow = open({.height = -24, .width = 8, .face = "Liberation Sans"});
    const auto wide = open({.height = -24, .width = 16, .face = "Liberation Sans"});
    const auto negative = open({.height = -24, .width = -16, .face = "Liberation Sans"});
    ASSERT_TRUE(natural && narrow && wide && negative);

    const int w8 = narrow->text_width("00:00");
    const int w16 = wide->text_width("00:00");
    // Four digits and a colon come to about 4.2 average characters.
    EXPECT_NEAR(w8, 4.2 * 8, 6);
    // Advances rounded to whole pixels need not double exactly. If the narrow text measures 34
    // pixels, the wide one may measure 60 to 76.
    EXPECT_NEAR(static_cast<double>(w16) / w8, 2.0, 0.25);
    // The sign of the width carries no meaning: -16 has to measure the same as 16.
    EXPECT_EQ(negative->text_width("00:00"), w16);
    EXPECT_EQ(wide->height(), natural->height()) << "width leaves the height alone";
}

// Liberation Sans has bold and italic files; Noto Mono has only a regular one, so its bold
// and italic are made up.
class FontStyleTest : public FontTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FontStyleTest, BoldAddsInkAndItalicLeansRight) {
    ASSERT_EQ(support::missing_faces(*library_, {GetParam()}), "");
    const auto regular = open({.height = -48, .face = GetParam()});
    const auto bold = open({.height = -48, .weight = 700, .face = GetParam()});
    const auto italic = open({.height = -48, .italic = true, .face = GetParam()});
    ASSERT_TRUE(regular && bold && italic);

    EXPECT_GT(ink_of(render(*bold, "Hill")).total, ink_of(render(*regular, "Hill")).total * 11 / 10);

    const Surface upright = render(*regular, "I");
    const Surface leaning = render(*italic, "I");
    const Rect box = ink_of(upright).box;
    const int third = box.height() / 3;
    const double upright_lean =
        centre_x(upright, box.top, box.top + third) - centre_x(upright, box.bottom - third, box.bottom);
    const double italic_lean =
        centre_x(leaning, box.top, box.top + third) - centre_x(leaning, box.bottom - third, box.bottom);
    EXPECT_NEAR(upright_lean, 0, 1);
    EXPECT_GT(italic_lean, 4);
}

INSTANTIATE_TEST_SUITE_P(Faces, FontStyleTest, ::testing::Values("Liberation Sans", "Noto Mono"));

TEST_F(FontTest, UnderlineAndStrikeOutCrossTheWholeAdvance) {
    struct Case {
        bool underline;
        bool strike_out;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        const auto plain = open({.height = -24, .face = "Liberation Sans"});
        // Designated initializers must follow the declaration order of the FontRequest fields,
        // which is why the face comes last.
        const auto lined =
            open({.height = -24, .underline = c.underline, .strike_out = c.strike_out, .face = "Liberation Sans"});
        ASSERT_TRUE(plain && lined);
        // The space leaves a gap without glyph ink, so a line drawn only under the letters would
        // show up as a broken row.
        const std::string_view text = "a b";
        const Surface before = render(*plain, text);
        const Surface after = render(*lined, text);
        // These are surface coordinates: the 4 is the default margin of render(), and right is
        // exclusive.
        const int left = 4, right = 4 + plain->text_width(text), baseline = 4 + plain->ascent();

        int full_rows = 0;
        for (int y = 0; y < after.height(); ++y) {
            bool changed = false, full = true;
            for (int x = 0; x < after.width(); ++x) {
                // Only full white counts as lit. Inside the advance a changed row must be lit in
                // every column, so a line blurred over two rows fails; outside it, no pixel may
                // switch between lit and unlit.
                const bool lit = after.at(x, y) == kWhite;
                changed |= after.at(x, y) != before.at(x, y);
                if (x >= left && x < right)
                    full &= lit;
                else if (lit != (before.at(x, y) == kWhite))
                    ADD_FAILURE() << "line outside the advance at " << x << "," << y;
            }
            // Rows equal to the plain rendering hold no line. What remains are the rows the
            // underline or strike-out touched.
            if (!changed) continue;
            EXPECT_TRUE(full) << "row " << y;
            if (c.underline) {
                EXPECT_GE(y, baseline);
                EXPECT_LT(y, 4 + plain->height());
            } else {
                // With an ascent of 22 the baseline is at 26, so a strike-out may use rows 16 to
                // 25.
                EXPECT_LT(y, baseline);
                EXPECT_GT(y, 4 + plain->ascent() / 2) << "strike-out sits low in the ascent";
            }
            ++full_rows;
        }
        // At least one row keeps the loop from passing when no line was drawn at all; the upper
        // bound limits the thickness.
        EXPECT_GE(full_rows, 1);
        EXPECT_LE(full_rows, 3);
    }
}

TEST_F(FontTest, FaceNamesOfTheOldDesktopResolve) {
    struct Case {
        const char* asked;
        const char* expected;
    };
    ASSERT_EQ(support::missing_faces(*library_, {"Liberation Sans", "Liberation Serif", "Liberation Mono", "DejaVu Sans"}), "");
    const std::string sample = "The quick brown fox 0123456789";
    for (const Case c : {Case{"MS Sans Serif", "Liberation Sans"}, Case{"ms sans serif", "Liberation Sans"},
                         Case{"Helv", "Liberation Sans"}, Case{"System", "Liberation Sans"},
                         Case{"", "Liberation Sans"}, Case{"Arial", "Liberation Sans"},
                         Case{"Times New Roman", "Liberation Serif"}, Case{"Courier New", "Liberation Mono"}}) {
        for (const int weight : {400, 700}) {
            const auto got = open({.height = -20, .weight = weight, .face = c.asked});
            const auto want = open({.height = -20, .weight = weight, .face = c.expected});
            ASSERT_TRUE(got && want);
            EXPECT_EQ(got->height(), want->height()) << c.asked;
            EXPECT_EQ(got->ascent(), want->ascent()) << c.asked;
            EXPECT_EQ(got->text_width(sample), want->text_width(sample)) << c.asked << " weight " << weight;
        }
    }
    // The comparison tells the faces apart: fontconfig's own default differs.
    const auto dejavu = open({.height = -20, .face = "DejaVu Sans"});
    const auto liberation = open({.height = -20, .face = "Liberation Sans"});
    ASSERT_TRUE(dejavu && liberation);
    EXPECT_NE(dejavu->text_width(sample), liberation->text_width(sample));
}

TEST_F(FontTest, UnknownFaceStillGivesAFont) {
    const auto font = open({.face = "No Such Face 1234"});
    ASSERT_TRUE(font);
    EXPECT_EQ(font->height(), 16);
    EXPECT_GT(font->text_width("Abc"), 0);
    // Ink is required as well as a width, since a fallback could measure text and still draw
    // nothing.
    EXPECT_GT(ink_of(render(*font, "Abc")).total, 0);
}

TEST_F(FontTest, DrawingStaysInsideTheClipAndTheSurface) {
    const auto font = open({.height = -32, .underline = true, .strike_out = true, .face = "Liberation Sans"});
    ASSERT_TRUE(font);
    constexpr std::uint32_t kBackground = 0x00102030;
    // The three rectangles leave gaps between them and the last two overlap, so glyphs get cut by
    // inner clip edges as well as by the surface border.
    Region clip(Rect{5, 5, 30, 20});
    clip.unite({40, 10, 70, 35});
    clip.unite({60, 30, 200, 200});  // reaches past the surface

    struct Pos {
        int x, y;
    };
    // The far positions provoke overflow: INT_MAX - 5 plus a text more than 5 pixels wide no
    // longer fits an int, nor does INT_MAX plus the ascent.
    for (const Pos p : {Pos{-10, -8}, Pos{50, 14}, Pos{75, 20}, Pos{-1000, -1000}, Pos{1000000, 5}, Pos{0, -1000000},
                        Pos{INT_MAX - 5, 5}, Pos{INT_MIN, 5}, Pos{5, INT_MAX}, Pos{5, INT_MIN}}) {
        Surface s(80, 40);
        for (std::uint32_t& px : s.pixels()) px = kBackground;
        font->draw(s, clip, p.x, p.y, "Wg\xFC", kWhite);
        const auto dirty = s.take_dirty();
        for (int y = 0; y < s.height(); ++y) {
            for (int x = 0; x < s.width(); ++x) {
                // A pixel still equal to the background counts as untouched. Every other pixel
                // must lie both in the clip and in a rectangle reported as dirty.
                if (s.at(x, y) == kBackground) continue;
                bool in_clip = false, in_dirty = false;
                for (const Rect& r : clip.rects()) in_clip |= r.contains(x, y);
                for (const Rect& r : dirty) in_dirty |= r.contains(x, y);
                EXPECT_TRUE(in_clip) << "drawn outside the clip at " << x << "," << y;
                EXPECT_TRUE(in_dirty) << "drawn but not marked at " << x << "," << y;
            }
        }
        // Dirty rectangles must already be cut to the surface, even where the clip reaches to 200.
        for (const Rect& r : dirty) EXPECT_EQ(intersect(r, s.bounds()), r);
    }

    Surface s(80, 40);
    font->draw(s, Region(), 10, 10, "Wg", kWhite);
    EXPECT_FALSE(s.has_dirty()) << "an empty clip draws nothing";
    for (const std::uint32_t px : s.pixels()) ASSERT_EQ(px, 0u);
}

TEST_F(FontTest, CoverageBlendsOntoTheBackground) {
    const auto font = open({.height = -48, .face = "Liberation Sans"});
    ASSERT_TRUE(font);
    const std::string_view text = "Hg@";
    // White on black gives (255 * a + 127) / 255 = a in each colour channel, so this surface can
    // serve as the reference coverage for the coloured drawing. Both must use the same text,
    // position and size.
    const Surface coverage = render(*font, text);

    constexpr std::uint32_t kBackground = 0x00336699, kColour = 0x00F0C030;
    Surface s(coverage.width(), coverage.height());
    for (std::uint32_t& px : s.pixels()) px = kBackground;
    font->draw(s, Region(s.bounds()), 4, 4, text, kColour);

    int full = 0, partial = 0;
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            const std::uint32_t a = coverage.at(x, y) & 0xFF;
            std::uint32_t want = 0;
            for (const int shift : {0, 8, 16, 24}) {
                const std::uint32_t src = (kColour >> shift) & 0xFF, dst = (kBackground >> shift) & 0xFF;
                // Adding 127 rounds to nearest. For red at coverage 128: (240 * 128 + 51 * 127 +
                // 127) / 255 = 146.
                want |= ((src * a + dst * (255 - a) + 127) / 255) << shift;
            }
            ASSERT_EQ(s.at(x, y), want) << "at " << x << "," << y << " coverage " << a;
            full += a == 255;
            partial += a > 0 && a < 255;
        }
    }
    // These counts make sure the loop met both solid and blended pixels; with none of them the
    // comparison would prove little.
    EXPECT_GT(full, 100);
    EXPECT_GT(partial, 50);
}

TEST_F(FontTest, Windows1252BytesDrawTheirCharacters) {
    const auto font = open({.height = -32, .face = "Liberation Sans"});
    ASSERT_TRUE(font);
    const Ink u = ink_of(render(*font, "u"));
    const Ink u_umlaut = ink_of(render(*font, "\xFC"));
    EXPECT_GT(u_umlaut.total, u.total);
    EXPECT_LT(u_umlaut.box.top, u.box.top) << "the dots stand above the u";
    // The umlaut shares the advance of its base letter. Decoding the byte as anything else would
    // likely change it.
    EXPECT_EQ(font->text_width("\xFC"), font->text_width("u"));

    const Ink euro = ink_of(render(*font, "\x80"));
    // Windows-1252 assigns no character to 0x81, so this draws whatever stands in for a missing
    // one. Its width may be 0, the euro's may not.
    const Ink undefined = ink_of(render(*font, "\x81"));
    EXPECT_GT(euro.total, 0);
    EXPECT_NE(euro.total, undefined.total) << "the euro sign is not the missing glyph";
    EXPECT_GT(font->text_width("\x80"), 0);
    EXPECT_GE(font->text_width("\x81"), 0);
}

TEST_F(FontTest, AbsurdSizesAreClamped) {
    struct Case {
        int height, width;
    };
    // INT_MIN is included because negating it overflows an int, so a size has to be limited before
    // its sign is removed.
    for (const Case c :
         {Case{INT_MIN, 0}, Case{-1000000, 0}, Case{INT_MAX, 0}, Case{-12, INT_MIN}, Case{-12, INT_MAX}}) {
        const auto font = open({.height = c.height, .width = c.width, .face = "Liberation Sans"});
        ASSERT_TRUE(font);
        EXPECT_GT(font->height(), 0);
        // A character height of 2048 gives a Liberation Sans cell of 2048 * 2288 / 2048 = 2288
        // rows; one more is allowed for rounding.
        EXPECT_LE(font->height(), 2048 * 2288 / 2048 + 1);
        EXPECT_GT(font->text_width("W"), 0);
        Surface s(64, 64);
        font->draw(s, Region(s.bounds()), 0, -font->ascent() / 2, "W", kWhite);
    }
}

TEST_F(FontTest, HugeGlyphsRenderAgainAfterTheCacheDropsThem) {
    const auto font = open({.height = -2048, .face = "Liberation Sans"});
    ASSERT_TRUE(font);
    const std::string_view text = "MWQ@BHMW";  // several megabytes of coverage at this size
    auto draw = [&] {
        Surface s(400, 300);
        // The negative offset places the small surface over the inside of the first huge glyph, so
        // only a window of 400 by 300 is compared.
        font->draw(s, Region(s.bounds()), -1200, -1000, text, kWhite);
        return s;
    };
    const int width = font->text_width(text);
    const Surface first = draw();
    const Surface second = draw();
    EXPECT_EQ(font->text_width(text), width);
    // Two blank surfaces would be equal too, so ink is required before the comparison.
    EXPECT_GT(ink_of(first).total, 0);
    EXPECT_TRUE(std::equal(first.pixels().begin(), first.pixels().end(), second.pixels().begin()));
}

}  // namespace
}  // namespace plat

namespace plat {
namespace {

TEST_F(FontTest, FamiliesOfferedCoverTheCodePageAndKnowTheirStyles) {
    const std::vector<FontFamily> families = library_->families();
    // The pointer returned points into the local families vector, so it holds only while that
    // vector is left unchanged.
    const auto find = [&](std::string_view name) -> const FontFamily* {
        for (const FontFamily& f : families)
            if (f.name == name) return &f;
        return nullptr;
    };
    const FontFamily* sans = find("Liberation Sans");
    ASSERT_NE(sans, nullptr);
    EXPECT_TRUE(sans->regular && sans->italic && sans->bold && sans->bold_italic);
    for (const FontFamily& f : families) {
        EXPECT_LT(f.name.size(), 32u) << f.name;
        // Each name is counted over the entire list, where it meets at least itself; 2 or more
        // means a family is offered twice.
        EXPECT_EQ(std::count_if(families.begin(), families.end(), [&](const FontFamily& o) { return o.name == f.name; }), 1)
            << f.name;
    }
}

TEST_F(FontTest, AFaceResolvesToTheFamilyThatDrawsIt) {
    // The answer carries the family's own spelling, not the lower case of the request.
    EXPECT_EQ(library_->family_of({.face = "liberation serif"}), "Liberation Serif");
    EXPECT_EQ(library_->family_of({.face = "Arial"}), "Liberation Sans") << "the metric-compatible alias";
    // The fallback depends on the fonts installed, so the test doesn't name it and just rules out
    // an echo of the request.
    const std::string fallback = library_->family_of({.face = "No Such Face Anywhere"});
    EXPECT_FALSE(fallback.empty());
    EXPECT_NE(fallback, "No Such Face Anywhere");
}

}  // namespace
}  // namespace plat
