/*
 * Tests TileHorizontal, which divides an area among source windows and an optional output window
 * sized from a font height. In every result the windows are 4 narrower than the 800-wide area.
 */
#include "yarn/ui/tile_layout.h"

#include <gtest/gtest.h>

namespace yarn {
namespace {

TEST(TileLayoutTest, TheOutputWindowTakesFiveLinesAtTheBottom) {
    // Font height -16: 5 x (30 + 10) = 200 from the bottom, 150 high.
    const TileLayout layout = TileHorizontal(QSize(800, 600), 4, -16, 1, 100);
    ASSERT_TRUE(layout.output);
    EXPECT_EQ(*layout.output, QRect(0, 400, 796, 150));
    ASSERT_EQ(layout.sources.size(), 1u);
    EXPECT_EQ(layout.sources[0], QRect(0, 0, 796, 400));
}

// Three windows: 400 / 3 = 133 each, with the last taking the remaining 134. Five windows: 400 / 5
// = 80 is below the minimum of 100, so they go into two 398-wide columns of three and two windows.
TEST(TileLayoutTest, SourceWindowsShareTheAreaWithoutOverlapping) {
    struct Case {
        int windows;
        std::vector<QRect> rects;
    } cases[] = {
        {2, {QRect(0, 0, 796, 200), QRect(0, 200, 796, 200)}},
        {3, {QRect(0, 0, 796, 133), QRect(0, 133, 796, 133), QRect(0, 266, 796, 134)}},
        // Lower than 100 each in one column: two columns, the last taking the rest.
        {5,
         {QRect(0, 0, 398, 133), QRect(0, 133, 398, 133), QRect(0, 266, 398, 134),
          QRect(398, 0, 398, 200), QRect(398, 200, 398, 200)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windows);
        EXPECT_EQ(TileHorizontal(QSize(800, 600), 4, -16, c.windows, 100).sources, c.rects);
    }
}

// With no font height there is no output window, and the sources fill 600 - 50 = 550.
TEST(TileLayoutTest, WithoutAnOutputWindowTheSourcesEndAboveTheFreeStrip) {
    const TileLayout layout = TileHorizontal(QSize(800, 600), 4, std::nullopt, 1, 100);
    EXPECT_FALSE(layout.output);
    EXPECT_EQ(layout.sources, (std::vector<QRect>{QRect(0, 0, 796, 550)}));
}

} // namespace
} // namespace yarn
