#pragma once

#include "model/app_settings.h"

#include <cstdint>
#include <vector>

namespace notara {

// The font size at which every text keeps the size the theme gives it.
inline constexpr double kNeutralFontSize = 15.0;
inline constexpr double kMinScaledFont = 1.0;
inline constexpr double kMaxScaledFont = 34.0;

// The settings' font size, kept to the range the settings dialog offers even when the stored value is
// outside it.
double appFontSize(const AppSettings& settings);

// The factor applied to every text size of the theme: 1 at the neutral size.
double appFontScale(const AppSettings& settings);

// A single text's size for the given size at the neutral font size; large bases stop at a size that
// still fits the narrow sidebar.
double scaledFont(const AppSettings& settings, double base);

// The number shown beside the font size slider: 1 to 20 rather than the size in pixels.
int displayFontSize(double size);

// The note colours offered in each theme: the user's palette, or the defaults while it is empty.
std::vector<std::int64_t> lightPalette(const AppSettings& settings);
std::vector<std::int64_t> darkPalette(const AppSettings& settings);

} // namespace notara
