/*
 * Checks how a stored font size becomes the sizes used for text and the number shown for it, and
 * which colour palettes apply. The tables pair stored values, some beyond the limits, with exact
 * results. Clamping is expected on reading, so a setting may hold any size.
 */
#include "ui/theme/font_scaling.h"

#include "model/note.h"

#include <gtest/gtest.h>

namespace notara {
namespace {

AppSettings withFontSize(double fontSize) {
    AppSettings settings;
    settings.fontSize = fontSize;
    return settings;
}

TEST(FontScalingTest, SizeAndScaleStayWithinTheOfferedRange) {
    struct Case {
        double stored;
        double size;
        double scale;
    };
    // The scale is the clamped size over 15: a stored 8 counts as 10 and gives 2/3, not 8/15.
    const Case cases[] = {
        {15, 15, 1.0},      {30, 30, 2.0}, {10, 10, 2.0 / 3.0},
        {8, 10, 2.0 / 3.0}, {40, 30, 2.0}, {12.5, 12.5, 12.5 / 15},
    };
    for (const Case& c : cases) {
        const AppSettings settings = withFontSize(c.stored);
        EXPECT_DOUBLE_EQ(appFontSize(settings), c.size) << c.stored;
        EXPECT_DOUBLE_EQ(appFontScale(settings), c.scale) << c.stored;
    }
}

TEST(FontScalingTest, ScaledFontIsClampedToOneThroughThirtyFour) {
    struct Case {
        double fontSize;
        double base;
        double expected;
    };
    // Two clamps apply in turn. A stored 40 first becomes 30, so base 12 gives 24 rather than 32;
    // base 26 at 30 would give 52 and stops at 34.
    const Case cases[] = {
        {15, 26, 26}, {30, 26, 34}, {10, 26, 52.0 / 3.0}, {30, 17, 34}, {40, 12, 24},
        {8, 12, 8},   {10, 1, 1},   {15, 0, 1},           {20, 0.5, 1},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(scaledFont(withFontSize(c.fontSize), c.base), c.expected)
            << c.fontSize << ' ' << c.base;
    }
    EXPECT_NEAR(scaledFont(withFontSize(10), 26), 17.33, 0.005);
}

TEST(FontScalingTest, DisplayedSizeRoundsHalvesAwayFromZero) {
    // Results match rounding, subtracting 10, then limiting to 1 through 20: 14.5 gives 15, then
    // 5. Rounding halves to even would give 4.
    const std::pair<double, int> cases[] = {{14.5, 5}, {14.49, 4}, {15, 5},    {10, 1},  {11, 1}, {11.5, 2},
                                            {30, 20},  {29.5, 20}, {29.4, 19}, {45, 20}, {-3, 1}, {1e12, 20}};
    for (const auto& [size, expected] : cases) {
        EXPECT_EQ(displayFontSize(size), expected) << size;
    }
}

TEST(FontScalingTest, PalettesFallBackToTheDefaultsOnlyWhenEmpty) {
    AppSettings settings;
    settings.lightPalette.clear();
    settings.darkPalette.clear();
    EXPECT_EQ(lightPalette(settings), defaultLightPalette());
    EXPECT_EQ(darkPalette(settings), defaultDarkPalette());
    EXPECT_EQ(lightPalette(settings).size(), 8u);
    EXPECT_EQ(darkPalette(settings).size(), 8u);

    // A single colour is not padded to eight, and unsorted colours keep their order.
    settings.lightPalette = {0xFF112233};
    settings.darkPalette = {0xFF000001, 0xFF000003, 0xFF000002};
    EXPECT_EQ(lightPalette(settings), (std::vector<std::int64_t>{0xFF112233}));
    EXPECT_EQ(darkPalette(settings), (std::vector<std::int64_t>{0xFF000001, 0xFF000003, 0xFF000002}));
}

} // namespace
} // namespace notara
