#pragma once

#include <array>
#include <cstdint>

// Colour appearance maths for the theme: sRGB, CIE L*, CAM16 under the default viewing conditions,
// and HCT (CAM16 hue and chroma with L* as tone). Plain functions of their arguments; no toolkit.
namespace notara {

// One 8-bit sRGB channel as linear light on a 0..100 scale.
double linearized(int channel);
// Linear light on a 0..100 scale as an 8-bit sRGB channel, rounded and clamped to 0..255.
int delinearized(double linear);

double yFromLstar(double lstar);
double lstarFromY(double y);
double lstarFromArgb(std::uint32_t argb);
// The opaque grey with the given L*.
std::uint32_t argbFromLstar(double lstar);

struct ViewingConditions {
    double n = 0;
    double aw = 0;
    double nbb = 0;
    double ncb = 0;
    double c = 0;
    double nc = 0;
    std::array<double, 3> rgbD{};
    double fl = 0;
    double fLRoot = 0;
    double z = 0;
};

// D65 white, adapting luminance from a mid-grey surround (L* 50), average surround, illuminant not
// discounted.
const ViewingConditions& defaultViewingConditions();

struct Cam16 {
    double hue = 0;
    double chroma = 0;
    double j = 0;
    double q = 0;
    double m = 0;
    double s = 0;
    double jstar = 0;
    double astar = 0;
    double bstar = 0;
};

Cam16 cam16FromArgb(std::uint32_t argb);

struct Hct {
    double hue = 0;
    double chroma = 0;
    double tone = 0;
};

Hct hctFromArgb(std::uint32_t argb);

// The opaque sRGB colour nearest to the request: its tone, its hue as closely as the gamut allows, and
// the chroma asked for or the most the gamut holds at that tone and hue.
std::uint32_t argbFromHct(double hue, double chroma, double tone);

} // namespace notara
