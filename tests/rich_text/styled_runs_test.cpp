/*
 * Checks how per-position style masks are cut into runs and which look a run then gets. A run
 * carries its start, length, mask and composing flag, and the look is worked out from the last two
 * plus an optional base size.
 */
#include "rich_text/styled_runs.h"

#include <gtest/gtest.h>

#include <vector>

namespace notara {
namespace {

TEST(StyledRuns, SplitAtMaskChangesAndComposingEdges) {
    const std::vector<StyleMask> masks{1, 1, 0, 0, 0, 8};
    EXPECT_EQ(splitStyledRuns(masks),
              (std::vector<StyledRun>{{0, 2, 1, false}, {2, 3, 0, false}, {5, 1, 8, false}}));
    // The composing range is half open: 1 to 4 covers positions 1, 2 and 3, so the pair of ones is
    // cut at 1 and the zeros at 4.
    EXPECT_EQ(splitStyledRuns(masks, 1, 4),
              (std::vector<StyledRun>{
                  {0, 1, 1, false}, {1, 1, 1, true}, {2, 2, 0, true}, {4, 1, 0, false}, {5, 1, 8, false}}));
    // A collapsed composing range holds nothing.
    EXPECT_EQ(splitStyledRuns(masks, 2, 2), splitStyledRuns(masks));
    EXPECT_TRUE(splitStyledRuns({}).empty());
}

// The expected look, written out with the literal colours, sizes and weight.
RunLook expectedLook(bool italic, bool underline, bool highlight, std::optional<double> largeSize) {
    RunLook look;
    look.italic = italic;
    look.underline = underline;
    if (highlight) {
        look.background = 0xFFFFF59Du;
        look.foreground = 0xFF241B1Du;
    }
    if (largeSize) {
        look.fontSize = largeSize;
        look.fontWeight = 800;
    }
    return look;
}

TEST(StyledRuns, LookOfEachBit) {
    EXPECT_EQ(runLook(0, false, 18.0), RunLook{});
    EXPECT_EQ(runLook(0, true, 18.0), expectedLook(false, true, false, {}));
    EXPECT_EQ(runLook(1, false, {}), expectedLook(true, false, false, {}));
    EXPECT_EQ(runLook(2, false, {}), expectedLook(false, true, false, {}));
    EXPECT_EQ(runLook(4, false, {}), expectedLook(false, false, true, {}));
    // Bit 8 adds 5 to the base size, so 18 becomes 23, and with no base the size is 20.
    EXPECT_EQ(runLook(8, false, 18.0), expectedLook(false, false, false, 23.0));
    EXPECT_EQ(runLook(8, false, {}), expectedLook(false, false, false, 20.0));
    EXPECT_EQ(runLook(15, true, 12.5), expectedLook(true, true, true, 17.5));
}

} // namespace
} // namespace notara
