#include "ui/theme/tonal_palette.h"

#include "ui/theme/hct.h"

#include "m3_vectors.h"

#include <gtest/gtest.h>

namespace notara {
namespace {

using test::hexFromArgb;
using test::m3Vectors;

// Each reference case names the hue and chroma of its palettes; the ramps of every tone come from the
// same reference.
TEST(TonalPaletteTest, ToneRampsMatchReference) {
    int checked = 0;
    for (const nlohmann::json& scheme : m3Vectors().at("cases")) {
        const nlohmann::json& ramps = m3Vectors().at("paletteTones").at(scheme.at("seed").get<std::string>());
        for (const auto& [name, palette] : scheme.at("palettes").items()) {
            const TonalPalette tonal(palette.at("hue").get<double>(), palette.at("chroma").get<double>());
            for (const auto& [tone, expected] : ramps.at(name).items()) {
                EXPECT_EQ(hexFromArgb(tonal.tone(std::stoi(tone))), expected.get<std::string>())
                    << scheme.at("seed") << ' ' << name << " tone " << tone;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 300);
}

TEST(TonalPaletteTest, KeepsTheHueAndChromaItWasMadeWith) {
    const TonalPalette palette(357.5, 36);
    EXPECT_EQ(palette.hue(), 357.5);
    EXPECT_EQ(palette.chroma(), 36);
    EXPECT_EQ(palette.tone(40), argbFromHct(357.5, 36, 40));
}

// Tone 99 of a yellow is the rounded mean of tones 98 and 100 in each channel; other hues and tones
// are solved directly.
TEST(TonalPaletteTest, YellowToneNinetyNineBlendsItsNeighbours) {
    struct Case {
        double hue;
        int tone;
        bool blended;
    };
    const Case cases[] = {{105, 99, true},    {110, 99, true},  {124.9, 99, true}, {125, 99, false},
                          {104.9, 99, false}, {110, 98, false}, {110, 95, false}};
    for (const Case& c : cases) {
        const TonalPalette palette(c.hue, 60);
        std::uint32_t expected = argbFromHct(c.hue, 60, c.tone);
        if (c.blended) {
            const std::uint32_t lower = argbFromHct(c.hue, 60, 98);
            const std::uint32_t upper = argbFromHct(c.hue, 60, 100);
            expected = 0xFF000000;
            for (const int shift : {16, 8, 0}) {
                const std::uint32_t sum = ((lower >> shift) & 0xFF) + ((upper >> shift) & 0xFF);
                expected |= ((sum + 1) / 2) << shift;
            }
        }
        EXPECT_EQ(hexFromArgb(palette.tone(c.tone)), hexFromArgb(expected)) << c.hue << ' ' << c.tone;
    }
}

} // namespace
} // namespace notara
