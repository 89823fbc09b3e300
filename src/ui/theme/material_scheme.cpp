/*
 * Derives a full light or dark colour scheme from one seed colour. The seed is reduced to its hue,
 * from which a set of palettes with fixed chromas is made; a constant table then says which
 * palette and which tone fill each colour of the scheme. tonalSpotScheme walks that table and
 * writes through member pointers, so a colour is changed in the table and not in the code. The
 * same table is handed out by schemeRoles to callers that want to go through the roles themselves.
 */
#include "ui/theme/material_scheme.h"

#include "ui/theme/hct.h"

#include <array>
#include <cmath>

namespace notara {
namespace {

// These chromas replace that of the seed. They fall from the accent at 36 to the neutral surfaces
// at 6, which keep just a tint of the seed's hue.
constexpr double kPrimaryChroma = 36.0;
constexpr double kSecondaryChroma = 16.0;
constexpr double kTertiaryChroma = 24.0;
// In degrees around the hue circle.
constexpr double kTertiaryHueShift = 60.0;
constexpr double kNeutralChroma = 6.0;
constexpr double kNeutralVariantChroma = 8.0;
// Errors look the same whatever the seed.
constexpr double kErrorHue = 25.0;
constexpr double kErrorChroma = 84.0;

using enum SchemePalette;

// At standard contrast every role sits at a fixed tone of its palette; the contrast adjustments that
// could move a tone leave these alone.
constexpr std::array kRoles = {
    SchemeRole{"primary", &ColorScheme::primary, Primary, 40, 80},
    SchemeRole{"onPrimary", &ColorScheme::onPrimary, Primary, 100, 20},
    SchemeRole{"primaryContainer", &ColorScheme::primaryContainer, Primary, 90, 30},
    SchemeRole{"onPrimaryContainer", &ColorScheme::onPrimaryContainer, Primary, 30, 90},
    SchemeRole{"inversePrimary", &ColorScheme::inversePrimary, Primary, 80, 40},
    SchemeRole{"surfaceTint", &ColorScheme::surfaceTint, Primary, 40, 80},
    SchemeRole{"secondary", &ColorScheme::secondary, Secondary, 40, 80},
    SchemeRole{"onSecondary", &ColorScheme::onSecondary, Secondary, 100, 20},
    SchemeRole{"secondaryContainer", &ColorScheme::secondaryContainer, Secondary, 90, 30},
    SchemeRole{"onSecondaryContainer", &ColorScheme::onSecondaryContainer, Secondary, 30, 90},
    SchemeRole{"tertiary", &ColorScheme::tertiary, Tertiary, 40, 80},
    SchemeRole{"onTertiary", &ColorScheme::onTertiary, Tertiary, 100, 20},
    SchemeRole{"tertiaryContainer", &ColorScheme::tertiaryContainer, Tertiary, 90, 30},
    SchemeRole{"onTertiaryContainer", &ColorScheme::onTertiaryContainer, Tertiary, 30, 90},
    SchemeRole{"error", &ColorScheme::error, Error, 40, 80},
    SchemeRole{"onError", &ColorScheme::onError, Error, 100, 20},
    SchemeRole{"errorContainer", &ColorScheme::errorContainer, Error, 90, 30},
    SchemeRole{"onErrorContainer", &ColorScheme::onErrorContainer, Error, 30, 90},
    SchemeRole{"background", &ColorScheme::background, Neutral, 98, 6},
    SchemeRole{"onBackground", &ColorScheme::onBackground, Neutral, 10, 90},
    SchemeRole{"surface", &ColorScheme::surface, Neutral, 98, 6},
    SchemeRole{"onSurface", &ColorScheme::onSurface, Neutral, 10, 90},
    SchemeRole{"surfaceVariant", &ColorScheme::surfaceVariant, NeutralVariant, 90, 30},
    SchemeRole{"onSurfaceVariant", &ColorScheme::onSurfaceVariant, NeutralVariant, 30, 80},
    SchemeRole{"inverseSurface", &ColorScheme::inverseSurface, Neutral, 20, 90},
    SchemeRole{"inverseOnSurface", &ColorScheme::inverseOnSurface, Neutral, 95, 20},
    SchemeRole{"outline", &ColorScheme::outline, NeutralVariant, 50, 60},
    SchemeRole{"outlineVariant", &ColorScheme::outlineVariant, NeutralVariant, 80, 30},
    SchemeRole{"shadow", &ColorScheme::shadow, Neutral, 0, 0},
    SchemeRole{"scrim", &ColorScheme::scrim, Neutral, 0, 0},
    SchemeRole{"surfaceDim", &ColorScheme::surfaceDim, Neutral, 87, 6},
    SchemeRole{"surfaceBright", &ColorScheme::surfaceBright, Neutral, 98, 24},
    SchemeRole{"surfaceContainerLowest", &ColorScheme::surfaceContainerLowest, Neutral, 100, 4},
    SchemeRole{"surfaceContainerLow", &ColorScheme::surfaceContainerLow, Neutral, 96, 10},
    SchemeRole{"surfaceContainer", &ColorScheme::surfaceContainer, Neutral, 94, 12},
    SchemeRole{"surfaceContainerHigh", &ColorScheme::surfaceContainerHigh, Neutral, 92, 17},
    SchemeRole{"surfaceContainerHighest", &ColorScheme::surfaceContainerHighest, Neutral, 90, 22},
};

} // namespace

// Returns a reference into this object, so it must not outlive the set of palettes. There is no
// default label, which lets a compiler that checks switches over enums point out a new enumerator;
// the error case leaves the switch so that the function ends in a return.
const TonalPalette& TonalSpotPalettes::operator[](SchemePalette palette) const {
    switch (palette) {
    case Primary:
        return primary;
    case Secondary:
        return secondary;
    case Tertiary:
        return tertiary;
    case Neutral:
        return neutral;
    case NeutralVariant:
        return neutralVariant;
    case Error:
        break;
    }
    return error;
}

TonalSpotPalettes tonalSpotPalettes(std::uint32_t seedArgb) {
    // The seed's chroma, tone and alpha go no further than this line.
    const double hue = hctFromArgb(seedArgb).hue;
    // Designated initialisers have to follow the order in which the struct declares its members.
    // The tertiary hue wraps at a full circle: 330 + 60 gives 390, which becomes 30.
    return {
        .primary = TonalPalette(hue, kPrimaryChroma),
        .secondary = TonalPalette(hue, kSecondaryChroma),
        .tertiary = TonalPalette(std::fmod(hue + kTertiaryHueShift, 360.0), kTertiaryChroma),
        .neutral = TonalPalette(hue, kNeutralChroma),
        .neutralVariant = TonalPalette(hue, kNeutralVariantChroma),
        .error = TonalPalette(kErrorHue, kErrorChroma),
    };
}

// The span views a constant with static storage, so it stays valid for the whole run of the
// program.
std::span<const SchemeRole> schemeRoles() {
    return kRoles;
}

// The palettes are made once and shared by all the roles. For the role "primary" the light scheme
// takes tone 40 and the dark one tone 80 of the same palette. A colour member without a row in the
// table would keep its initial 0, which is fully transparent, so a new member needs a row as well.
ColorScheme tonalSpotScheme(std::uint32_t seedArgb, bool dark) {
    const TonalSpotPalettes palettes = tonalSpotPalettes(seedArgb);
    ColorScheme scheme;
    scheme.dark = dark;
    for (const SchemeRole& role : kRoles) {
        scheme.*role.member = palettes[role.palette].tone(dark ? role.darkTone : role.lightTone);
    }
    return scheme;
}

} // namespace notara
