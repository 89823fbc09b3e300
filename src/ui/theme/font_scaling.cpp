/*
 * Turns the stored font size into a bounded size, a scale factor and scaled text sizes, and picks
 * the user's note colours or the default ones.
 */
#include "ui/theme/font_scaling.h"

#include "model/note.h"

#include <algorithm>
#include <cmath>

namespace notara {

double appFontSize(const AppSettings& settings) {
    return std::clamp(settings.fontSize, kMinFontSize, kMaxFontSize);
}

double appFontScale(const AppSettings& settings) {
    return appFontSize(settings) / kNeutralFontSize;
}

double scaledFont(const AppSettings& settings, double base) {
    return std::clamp(base * appFontScale(settings), kMinScaledFont, kMaxScaledFont);
}

// The slider's numbers start at 11 pixels: 15.0 gives 5, while 8.0 would give -2 and is raised to
// 1.
int displayFontSize(double size) {
    // Clamped before the conversion so that no size, however large, overflows an int.
    return static_cast<int>(std::clamp(std::round(size) - 10.0, 1.0, 20.0));
}

std::vector<std::int64_t> lightPalette(const AppSettings& settings) {
    return settings.lightPalette.empty() ? defaultLightPalette() : settings.lightPalette;
}

std::vector<std::int64_t> darkPalette(const AppSettings& settings) {
    return settings.darkPalette.empty() ? defaultDarkPalette() : settings.darkPalette;
}

} // namespace notara
