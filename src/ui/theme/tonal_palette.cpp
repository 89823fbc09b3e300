#include "ui/theme/tonal_palette.h"

#include "ui/theme/hct.h"

#include <cmath>

namespace notara {
namespace {

bool isYellowHue(double hue) {
    return hue >= 105.0 && hue < 125.0;
}

std::uint32_t channelAverage(std::uint32_t first, std::uint32_t second) {
    std::uint32_t argb = 0xFF000000u;
    for (const int shift : {16, 8, 0}) {
        const double sum = static_cast<double>(((first >> shift) & 0xFF) + ((second >> shift) & 0xFF));
        argb |= static_cast<std::uint32_t>(std::round(sum / 2.0)) << shift;
    }
    return argb;
}

} // namespace

std::uint32_t TonalPalette::tone(int tone) const {
    // So close to white the gamut holds almost no chroma, and the edge search for a yellow lands on an
    // off-hue tint; the blend of the two neighbouring tones stays yellow.
    if (tone == 99 && isYellowHue(hue_)) {
        return channelAverage(argbFromHct(hue_, chroma_, 98), argbFromHct(hue_, chroma_, 100));
    }
    return argbFromHct(hue_, chroma_, tone);
}

} // namespace notara
