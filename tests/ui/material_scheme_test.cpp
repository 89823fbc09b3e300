/*
 * Compares generated colour schemes with the reference vectors that m3Vectors() returns. The
 * stages are checked apart: the role table with its tones, then the palettes made from a seed,
 * then finished schemes. The last test joins palette and tone to look up colours in a seed's ramp,
 * which covers modes without a finished reference scheme. Values are taken from the vectors with
 * at(), so a missing name throws and fails the test.
 */
#include "ui/theme/material_scheme.h"

#include "ui/theme/theme_constants.h"

#include "m3_vectors.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

namespace notara {
namespace {

using test::argbFromHex;
using test::hexFromArgb;
using test::m3Vectors;
using test::relativeTolerance;

// The strings are keys in the vectors, so they must match them letter for letter. A palette
// without a case of its own would come out as "error", and its colours would be compared with the
// wrong ramp.
const char* paletteName(SchemePalette palette) {
    switch (palette) {
    case SchemePalette::Primary:
        return "primary";
    case SchemePalette::Secondary:
        return "secondary";
    case SchemePalette::Tertiary:
        return "tertiary";
    case SchemePalette::Neutral:
        return "neutral";
    case SchemePalette::NeutralVariant:
        return "neutralVariant";
    case SchemePalette::Error:
        break;
    }
    return "error";
}

// Gives the first case of the wanted mode, whatever its seed. That is enough for reading
// "roleTones", which the tests treat as depending on the mode alone.
const nlohmann::json& referenceCase(bool dark) {
    for (const nlohmann::json& scheme : m3Vectors().at("cases")) {
        if (scheme.at("isDark").get<bool>() == dark) {
            return scheme;
        }
    }
    throw std::runtime_error("no reference case for this mode");
}

TEST(MaterialSchemeTest, RolesAndTheirTonesMatchReference) {
    std::set<std::string> names;
    for (const SchemeRole& role : schemeRoles()) {
        names.insert(std::string(role.name));
        for (const bool dark : {false, true}) {
            EXPECT_EQ(dark ? role.darkTone : role.lightTone,
                      referenceCase(dark).at("roleTones").at(std::string(role.name)).get<int>())
                << role.name << (dark ? " dark" : " light");
        }
    }
    EXPECT_EQ(names.size(), schemeRoles().size()) << "a role is listed twice";
    // The loop above finds roles the reference lacks; this one finds colours the table lacks. With
    // equal counts the two sets of names are the same.
    for (const nlohmann::json& scheme : m3Vectors().at("cases")) {
        for (const auto& [name, colour] : scheme.at("roles").items()) {
            EXPECT_TRUE(names.contains(name)) << name;
        }
        EXPECT_EQ(scheme.at("roles").size(), names.size());
    }
}

TEST(MaterialSchemeTest, PalettesFollowTheSeedHue) {
    for (const nlohmann::json& scheme : m3Vectors().at("cases")) {
        const TonalSpotPalettes palettes =
            tonalSpotPalettes(argbFromHex(scheme.at("seed").get<std::string>()));
        for (const SchemePalette kind :
             {SchemePalette::Primary, SchemePalette::Secondary, SchemePalette::Tertiary,
              SchemePalette::Neutral, SchemePalette::NeutralVariant, SchemePalette::Error}) {
            const nlohmann::json& expected = scheme.at("palettes").at(paletteName(kind));
            const double hue = expected.at("hue").get<double>();
            // Hue is computed from the seed in floating point and gets a tolerance, while each
            // palette's chroma is a fixed number in a tonal spot scheme and is compared exactly.
            EXPECT_NEAR(palettes[kind].hue(), hue, relativeTolerance(hue)) << paletteName(kind);
            EXPECT_EQ(palettes[kind].chroma(), expected.at("chroma").get<double>()) << paletteName(kind);
        }
    }
}

TEST(MaterialSchemeTest, ReferenceSchemesMatchRoleForRole) {
    for (const nlohmann::json& scheme : m3Vectors().at("cases")) {
        const bool dark = scheme.at("isDark").get<bool>();
        const ColorScheme colors = tonalSpotScheme(argbFromHex(scheme.at("seed").get<std::string>()), dark);
        EXPECT_EQ(colors.dark, dark);
        for (const SchemeRole& role : schemeRoles()) {
            EXPECT_EQ(hexFromArgb(colors.*role.member), scheme.at("roles").at(std::string(role.name)))
                << scheme.at("name") << ' ' << role.name;
        }
    }
}

// The reference has each seed in one mode; the other mode of each seed is read from the seed's tone
// ramps at the tones the reference gives for that mode.
TEST(MaterialSchemeTest, BothThemeSeedsInBothModes) {
    for (const std::uint32_t seed : {kLightThemeSeed, kDarkThemeSeed}) {
        const nlohmann::json& ramps = m3Vectors().at("paletteTones").at(hexFromArgb(seed));
        for (const bool dark : {false, true}) {
            const nlohmann::json& tones = referenceCase(dark).at("roleTones");
            const ColorScheme colors = tonalSpotScheme(seed, dark);
            EXPECT_EQ(colors.dark, dark);
            for (const SchemeRole& role : schemeRoles()) {
                // Ramp keys are tones written as decimal text: a role on the primary palette with
                // tone 40 is read from "primary", then "40".
                const std::string tone = std::to_string(tones.at(std::string(role.name)).get<int>());
                EXPECT_EQ(hexFromArgb(colors.*role.member), ramps.at(paletteName(role.palette)).at(tone))
                    << hexFromArgb(seed) << (dark ? " dark " : " light ") << role.name;
            }
        }
    }
}

} // namespace
} // namespace notara
