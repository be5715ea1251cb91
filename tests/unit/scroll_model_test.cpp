/*
 * Checks the scroll bar arithmetic on fixed numbers: where the thumb sits for a position, which
 * part a point hits, and which position a dragged thumb stands for. The bar's geometry is shared,
 * while range and position go into each call.
 */
#include <gtest/gtest.h>

#include "user/controls/scroll_model.h"

namespace plat::controls {
namespace {

// A bar 100 long and 17 thick: arrows [0, 17) and [83, 100), the thumb travels 49 pixels.
constexpr ScrollGeometry kBar{100, 17};

TEST(ScrollModel, TheThumbTravelsTheTrackWithThePosition) {
    // The length less two arrows and the thumb: 100 - 3 * 17.
    EXPECT_EQ(kBar.travel(), 49);
    EXPECT_EQ(kBar.thumb_at({0, 10, 0}), 17);
    EXPECT_EQ(kBar.thumb_at({0, 10, 10}), 17 + 49);
    // Half of 49 is 24.5, and the half pixel is dropped.
    EXPECT_EQ(kBar.thumb_at({0, 10, 5}), 17 + 24);
    EXPECT_EQ(kBar.thumb_at({-5, 5, 99}), 17 + 49) << "a position out of range shows at the end";
    EXPECT_EQ(kBar.thumb_at({3, 3, 3}), -1) << "an empty range has no thumb";
    // The arrows leave 40 - 34 = 6 pixels, less than a thumb needs.
    EXPECT_EQ((ScrollGeometry{40, 17}).thumb_at({0, 10, 5}), -1) << "no room for one";
}

TEST(ScrollModel, PointsHitTheirParts) {
    const ScrollRange r{0, 10, 5};  // thumb at [41, 58)
    struct Case {
        int along;
        ScrollPart part;
    };
    for (const Case& c : {Case{-1, ScrollPart::None}, Case{0, ScrollPart::LineUp}, Case{16, ScrollPart::LineUp},
                          Case{17, ScrollPart::PageUp}, Case{40, ScrollPart::PageUp}, Case{41, ScrollPart::Thumb},
                          Case{57, ScrollPart::Thumb}, Case{58, ScrollPart::PageDown},
                          Case{82, ScrollPart::PageDown}, Case{83, ScrollPart::LineDown},
                          Case{99, ScrollPart::LineDown}, Case{100, ScrollPart::None}})
        EXPECT_EQ(kBar.hit(c.along, r), c.part) << c.along;
    EXPECT_EQ(kBar.hit(50, {0, 0, 0}), ScrollPart::None) << "an empty track";
}

TEST(ScrollModel, DraggingTheThumbGivesBackItsPosition) {
    // Position 5 puts the thumb 24 pixels along, and 24 * 10 / 49 is about 4.9, so the way back
    // has to round to the nearest position, not down.
    for (int pos = 0; pos <= 10; ++pos) {
        const ScrollRange r{0, 10, pos};
        EXPECT_EQ(kBar.pos_for_thumb(kBar.thumb_at(r), r), pos);
    }
    const ScrollRange r{20, 30, 20};
    EXPECT_EQ(kBar.pos_for_thumb(0, r), 20) << "above the track";
    EXPECT_EQ(kBar.pos_for_thumb(500, r), 30) << "below it";
    EXPECT_EQ(kBar.pos_for_thumb(17 + 25, r), 25);
}

}  // namespace
}  // namespace plat::controls
