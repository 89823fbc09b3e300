#pragma once

#include "ui/theme/tonal_palette.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace notara {

// The colour roles of a Material 3 scheme, each an opaque 32-bit ARGB value.
struct ColorScheme {
    bool dark = false;

    std::uint32_t primary = 0;
    std::uint32_t onPrimary = 0;
    std::uint32_t primaryContainer = 0;
    std::uint32_t onPrimaryContainer = 0;
    std::uint32_t inversePrimary = 0;
    std::uint32_t surfaceTint = 0;

    std::uint32_t secondary = 0;
    std::uint32_t onSecondary = 0;
    std::uint32_t secondaryContainer = 0;
    std::uint32_t onSecondaryContainer = 0;

    std::uint32_t tertiary = 0;
    std::uint32_t onTertiary = 0;
    std::uint32_t tertiaryContainer = 0;
    std::uint32_t onTertiaryContainer = 0;

    std::uint32_t error = 0;
    std::uint32_t onError = 0;
    std::uint32_t errorContainer = 0;
    std::uint32_t onErrorContainer = 0;

    std::uint32_t background = 0;
    std::uint32_t onBackground = 0;
    std::uint32_t surface = 0;
    std::uint32_t onSurface = 0;
    std::uint32_t surfaceVariant = 0;
    std::uint32_t onSurfaceVariant = 0;
    std::uint32_t inverseSurface = 0;
    std::uint32_t inverseOnSurface = 0;
    std::uint32_t outline = 0;
    std::uint32_t outlineVariant = 0;
    std::uint32_t shadow = 0;
    std::uint32_t scrim = 0;

    std::uint32_t surfaceDim = 0;
    std::uint32_t surfaceBright = 0;
    std::uint32_t surfaceContainerLowest = 0;
    std::uint32_t surfaceContainerLow = 0;
    std::uint32_t surfaceContainer = 0;
    std::uint32_t surfaceContainerHigh = 0;
    std::uint32_t surfaceContainerHighest = 0;

    bool operator==(const ColorScheme&) const = default;
};

enum class SchemePalette { Primary, Secondary, Tertiary, Neutral, NeutralVariant, Error };

// The six palettes of a tonal-spot scheme. Only the seed's hue carries over; each palette has a chroma
// of its own, so a pale seed and a vivid seed of one hue give the same scheme.
struct TonalSpotPalettes {
    TonalPalette primary;
    TonalPalette secondary;
    TonalPalette tertiary;
    TonalPalette neutral;
    TonalPalette neutralVariant;
    TonalPalette error;

    const TonalPalette& operator[](SchemePalette palette) const;
};

TonalSpotPalettes tonalSpotPalettes(std::uint32_t seedArgb);

// Where each role of a scheme comes from: a tone of one palette, one tone for light and one for dark.
struct SchemeRole {
    std::string_view name;
    std::uint32_t ColorScheme::*member;
    SchemePalette palette;
    int lightTone;
    int darkTone;
};

std::span<const SchemeRole> schemeRoles();

// The tonal-spot scheme of the seed colour at standard contrast.
ColorScheme tonalSpotScheme(std::uint32_t seedArgb, bool dark);

} // namespace notara
