/*
 * Converts between 32-bit sRGB colours, lightness, CAM16 appearance values and a hue, chroma and
 * tone triple. Going forward, the channels become linear light and then cone signals, from which
 * cam16FromArgb derives the appearance values. Going back, argbFromHct first tries a Newton search
 * for the exact colour and falls back to the edge of the gamut when sRGB cannot hold the request.
 * Both directions share one set of tables, built on first use and constant afterwards, so they
 * agree on the viewing conditions. Linear light and luminance run from 0 to 100 here, not from 0
 * to 1.
 */
#include "ui/theme/hct.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace notara {
namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

constexpr double kPi = std::numbers::pi;

// The middle row adds up to 1, so white, at 100 in each channel, has a luminance of 100.
constexpr Mat3 kXyzFromLinearRgb = {{
    {0.41233895, 0.35762064, 0.18051042},
    {0.2126, 0.7152, 0.0722},
    {0.01932141, 0.11916382, 0.95034478},
}};
// The middle row of the matrix above: the luminance of linear RGB.
constexpr Vec3 kLuminanceWeights = kXyzFromLinearRgb[1];

constexpr Mat3 kConesFromXyz = {{
    {0.401288, 0.650173, -0.051461},
    {-0.250268, 1.204414, 0.045854},
    {-0.002079, 0.048952, 0.953127},
}};

constexpr Vec3 kWhiteD65 = {95.047, 100.0, 108.883};

// Both branches of labF meet here: the cube root of 216/24389 is 6/29, and the straight line gives
// (8 + 16) / 116, the same value. Changing one constant alone would open a step in the curve.
constexpr double kLabEpsilon = 216.0 / 24389.0;
constexpr double kLabKappa = 24389.0 / 27.0;

// Below this the sRGB transfer curve is a straight line.
constexpr double kLinearThresholdEncoded = 0.040449936;
// Multiplied by 12.92 this is the encoded threshold above, so both directions change branch at the
// same colour.
constexpr double kLinearThresholdLinear = 0.0031308;

constexpr int kNewtonRounds = 5;
// A difference in luminance, on the 0..100 scale.
constexpr double kNewtonTolerance = 0.002;
// Slightly above 100 so that a colour on the surface of the gamut is not refused over a rounding
// error; delinearized clamps the excess to 255.
constexpr double kMaxLinearOvershoot = 100.01;
// Enough for the widest span gamutBoundary can start with: planes -1 and 255 lie 256 apart, and
// eight halvings bring that down to 1.
constexpr int kMaxRefineSteps = 8;

Vec3 multiply(const Mat3& m, const Vec3& v) {
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
            m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

// Applied to a vector, the product acts as b first and a second, which decides the order in which
// solverTables chains its matrices.
Mat3 multiply(const Mat3& a, const Mat3& b) {
    Mat3 product{};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            product[row][col] = a[row][0] * b[0][col] + a[row][1] * b[1][col] + a[row][2] * b[2][col];
        }
    }
    return product;
}

// Cofactors over the determinant; m has to be invertible, since the determinant is the divisor.
Mat3 inverse(const Mat3& m) {
    const double c00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const double c01 = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    const double c02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const double det = m[0][0] * c00 + m[0][1] * c01 + m[0][2] * c02;
    return {{
        {c00 / det, (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det,
         (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det},
        {c01 / det, (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det,
         (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det},
        {c02 / det, (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det,
         (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det},
    }};
}

double labF(double t) {
    return t > kLabEpsilon ? std::cbrt(t) : (t * kLabKappa + 16.0) / 116.0;
}

// Compares the cube with the threshold that labF compares its argument with, so a value comes back
// through the branch it went in by.
double labInverseF(double ft) {
    const double cube = ft * ft * ft;
    return cube > kLabEpsilon ? cube : (116.0 * ft - 16.0) / kLabKappa;
}

double sanitizeDegrees(double degrees) {
    degrees = std::fmod(degrees, 360.0);
    if (degrees < 0.0) {
        degrees += 360.0;
    }
    // A tiny negative angle plus 360 can round to 360 itself.
    return degrees >= 360.0 ? 0.0 : degrees;
}

double sanitizeRadians(double radians) {
    // fmod keeps the sign of its first argument, so a negative angle still needs a full turn
    // added: -0.5 becomes about 5.78.
    radians = std::fmod(radians, 2.0 * kPi);
    return radians < 0.0 ? radians + 2.0 * kPi : radians;
}

// True when going counter-clockwise from a, b comes before c.
bool inCyclicOrder(double a, double b, double c) {
    // Measuring both angles from a makes the test work across the zero angle: with a = 6.0, b =
    // 0.1 and c = 0.5 the distances are about 0.38 and 0.78, so b comes first.
    return sanitizeRadians(b - a) < sanitizeRadians(c - a);
}

// Linear light (0..100) as an unrounded 8-bit code value.
double encodedCode(double linear) {
    // Left unrounded because gamutBoundary needs the position between two codes. Negative values
    // take the straight line, so pow gets no negative base.
    const double normalized = linear / 100.0;
    const double encoded = normalized <= kLinearThresholdLinear
                               ? normalized * 12.92
                               : 1.055 * std::pow(normalized, 1.0 / 2.4) - 0.055;
    return encoded * 255.0;
}

double linearFromEncoded(double encoded) {
    const double linear =
        encoded <= kLinearThresholdEncoded ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
    return linear * 100.0;
}

Vec3 linearRgb(std::uint32_t argb) {
    return {linearized(static_cast<int>((argb >> 16) & 0xFF)),
            linearized(static_cast<int>((argb >> 8) & 0xFF)), linearized(static_cast<int>(argb & 0xFF))};
}

std::uint32_t argbFromLinearRgb(const Vec3& linear) {
    const auto r = static_cast<std::uint32_t>(delinearized(linear[0]));
    const auto g = static_cast<std::uint32_t>(delinearized(linear[1]));
    const auto b = static_cast<std::uint32_t>(delinearized(linear[2]));
    // delinearized keeps each channel within 0..255, so the shifted bytes cannot run into one
    // another.
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// The cone response compression, for a cone signal already scaled by FL/100.
double compressed(double scaled) {
    // A negative base with a fractional exponent would give NaN, so the power is taken of the
    // magnitude and the sign is put back afterwards. The magnitude of the result is bounded by
    // 400.
    const double q = std::pow(std::abs(scaled), 0.42);
    return std::copysign(400.0 * q / (q + 27.13), scaled);
}

// Solves the formula of compressed for its input. A magnitude above 400 has no counterpart there
// and makes the quotient negative; it is held at zero before the power is taken.
double uncompressed(double adapted) {
    const double magnitude = std::abs(adapted);
    const double base = std::max(0.0, 27.13 * magnitude / (400.0 - magnitude));
    return std::copysign(std::pow(base, 1.0 / 0.42), adapted);
}

// Runs while solverTables is initialising its static, so nothing here may call solverTables or
// defaultViewingConditions: entering that initialisation again is undefined behaviour.
ViewingConditions makeDefaultViewingConditions() {
    const double backgroundY = yFromLstar(50.0);
    const double adaptingLuminance = (200.0 / kPi) * backgroundY / 100.0;
    const double surroundF = 1.0;

    ViewingConditions vc;
    vc.c = 0.69;
    vc.nc = 1.0;

    const Vec3 white = multiply(kConesFromXyz, kWhiteD65);
    // How far the eye adapts to the white, from 0 to 1; with the luminance above, about 11.7, this
    // comes to roughly 0.85.
    const double degree =
        std::clamp(surroundF * (1.0 - std::exp((-adaptingLuminance - 42.0) / 92.0) / 3.6), 0.0, 1.0);
    for (std::size_t i = 0; i < 3; ++i) {
        // Full adaptation would scale the white's cone signal to 100, none would leave it alone;
        // this mixes the two by degree.
        vc.rgbD[i] = degree * 100.0 / white[i] + 1.0 - degree;
    }

    const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
    const double k4 = k * k * k * k;
    const double k4Complement = 1.0 - k4;
    vc.fl = k4 * adaptingLuminance + 0.1 * k4Complement * k4Complement * std::cbrt(5.0 * adaptingLuminance);
    vc.fLRoot = std::pow(vc.fl, 0.25);

    vc.n = backgroundY / 100.0;
    vc.z = 1.48 + std::sqrt(vc.n);
    vc.nbb = 0.725 / std::pow(vc.n, 0.2);
    vc.ncb = vc.nbb;

    Vec3 adaptedWhite{};
    for (std::size_t i = 0; i < 3; ++i) {
        adaptedWhite[i] = compressed(vc.fl * white[i] * vc.rgbD[i] / 100.0);
    }
    // Uses the same weights as p2 in cam16FromArgb, so that white ends up with a lightness j of
    // 100. The two have to change together.
    vc.aw = (2.0 * adaptedWhite[0] + adaptedWhite[1] + 0.05 * adaptedWhite[2]) * vc.nbb;
    return vc;
}

// Everything the solver derives once from the viewing conditions.
struct SolverTables {
    ViewingConditions vc;
    Mat3 scaledFromLinear{};
    Mat3 linearFromScaled{};
    // (1.64 - 0.29^n)^0.73, shared by chroma and its inverse.
    double chromaFactor = 0;
    // Linear values at the midpoints between neighbouring 8-bit codes: where the rounded output changes.
    std::array<double, 255> criticalPlanes{};
};

// The function-local static is initialised once, even when several threads arrive together, and
// the reference stays valid until the program ends.
const SolverTables& solverTables() {
    static const SolverTables tables = [] {
        SolverTables t;
        t.vc = makeDefaultViewingConditions();
        Mat3 scaling{};
        for (std::size_t i = 0; i < 3; ++i) {
            scaling[i][i] = t.vc.rgbD[i] * t.vc.fl / 100.0;
        }
        // Read from right to left: linear RGB to XYZ, XYZ to cone signals, then the scaling that
        // compressed expects. Its inverse takes solveInGamut back in one multiplication.
        t.scaledFromLinear = multiply(scaling, multiply(kConesFromXyz, kXyzFromLinearRgb));
        t.linearFromScaled = inverse(t.scaledFromLinear);
        t.chromaFactor = std::pow(1.64 - std::pow(0.29, t.vc.n), 0.73);
        for (std::size_t i = 0; i < t.criticalPlanes.size(); ++i) {
            // Entry i lies between codes i and i + 1: entry 0 is the linear value of code 0.5,
            // about 0.015.
            t.criticalPlanes[i] = linearFromEncoded((static_cast<double>(i) + 0.5) / 255.0);
        }
        return t;
    }();
    return tables;
}

double luminance(const Vec3& linear) {
    return kLuminanceWeights[0] * linear[0] + kLuminanceWeights[1] * linear[1] +
           kLuminanceWeights[2] * linear[2];
}

// CAM16 hue angle in radians of a linear RGB colour.
double hueOf(const Vec3& linear) {
    // Forms the same two opponent signals as a and b in cam16FromArgb, but the angle stays within
    // -pi..pi. Callers wrap the differences between hues, not the hues themselves.
    const Vec3 scaled = multiply(solverTables().scaledFromLinear, linear);
    const double r = compressed(scaled[0]);
    const double g = compressed(scaled[1]);
    const double b = compressed(scaled[2]);
    return std::atan2((r + g - 2.0 * b) / 9.0, (11.0 * r - 12.0 * g + b) / 11.0);
}

// Newton's method on J, starting from a guess that is close for most colours. Fails when the request
// lies outside the sRGB cube.
std::optional<std::uint32_t> solveInGamut(double hueRadians, double chroma, double y) {
    // Expects chroma and y above zero, which argbFromHct ensures by handling greys, black and
    // white first. The hue and chroma stay fixed while j is adjusted until the luminance matches
    // y.
    const SolverTables& tables = solverTables();
    const ViewingConditions& vc = tables.vc;
    const double hueSin = std::sin(hueRadians);
    const double hueCos = std::cos(hueRadians);
    const double eccentricity = 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
    const double p1 = eccentricity * (50000.0 / 13.0) * vc.nc * vc.ncb;

    // For a y of 25 the search starts at 55.
    double j = std::sqrt(y) * 11.0;
    for (int round = 0; round < kNewtonRounds; ++round) {
        const double jNormalized = j / 100.0;
        // These three lines undo the steps of cam16FromArgb: alpha from chroma and j, t from
        // alpha, and p2 from j. A change to a formula there needs its counterpart here.
        const double alpha = chroma / std::sqrt(jNormalized);
        const double t = std::pow(alpha / tables.chromaFactor, 1.0 / 0.9);
        const double p2 = vc.aw * std::pow(jNormalized, 1.0 / (vc.c * vc.z)) / vc.nbb;
        const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hueCos + 108.0 * t * hueSin);
        const double a = gamma * hueCos;
        const double b = gamma * hueSin;
        // Solves the definitions of p2, a and b for the three adapted cone signals, then removes
        // the compression.
        const Vec3 scaled = {uncompressed((460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0),
                             uncompressed((460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0),
                             uncompressed((460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0)};
        const Vec3 linear = multiply(tables.linearFromScaled, scaled);
        if (linear[0] < 0.0 || linear[1] < 0.0 || linear[2] < 0.0) {
            return std::nullopt;
        }
        const double reachedY = luminance(linear);
        // The luminance is the divisor of the step below, so zero has to leave here.
        if (reachedY <= 0.0) {
            return std::nullopt;
        }
        // The last round accepts the luminance it has reached, whether or not it is within the
        // tolerance.
        if (round == kNewtonRounds - 1 || std::abs(reachedY - y) < kNewtonTolerance) {
            if (linear[0] > kMaxLinearOvershoot || linear[1] > kMaxLinearOvershoot ||
                linear[2] > kMaxLinearOvershoot) {
                return std::nullopt;
            }
            return argbFromLinearRgb(linear);
        }
        // Takes luminance as growing with the square of j, which makes the slope 2 * reachedY / j.
        // With j = 50, 20 reached and 18 wanted, the next j is 50 - 2 * 50 / 40 = 47.5.
        j -= (reachedY - y) * j / (2.0 * reachedY);
    }
    return std::nullopt;
}

// Where the plane of luminance y cuts the edges of the linear RGB cube: the corners of the polygon of
// every in-gamut colour with that luminance.
std::vector<Vec3> planeCorners(double y) {
    // Fixes two channels at 0 or 100 and solves for the third, once for each of the cube's twelve
    // edges. For y = 50 with red and blue at 0, green is 50 / 0.7152, about 69.9, and is kept; red
    // alone would need 235 and is dropped. With y between 0 and 100 there is at least one corner,
    // which gamutBoundary relies on.
    std::vector<Vec3> corners;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const std::size_t first = (axis + 1) % 3;
        const std::size_t second = (axis + 2) % 3;
        for (const double firstValue : {0.0, 100.0}) {
            for (const double secondValue : {0.0, 100.0}) {
                Vec3 point{};
                point[first] = firstValue;
                point[second] = secondValue;
                point[axis] =
                    (y - kLuminanceWeights[first] * firstValue - kLuminanceWeights[second] * secondValue) /
                    kLuminanceWeights[axis];
                if (point[axis] >= 0.0 && point[axis] <= 100.0) {
                    corners.push_back(point);
                }
            }
        }
    }
    return corners;
}

Vec3 pointWhereAxisIs(const Vec3& from, const Vec3& to, std::size_t axis, double value) {
    // The two points must differ on this axis, or the division is by zero. Points between two
    // colours of equal luminance have that luminance too.
    const double t = (value - from[axis]) / (to[axis] - from[axis]);
    return {from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t,
            from[2] + (to[2] - from[2]) * t};
}

// The colour on the edge of the gamut with luminance y and the target hue, found on the polygon of
// constant luminance: first the side whose ends bracket the hue, then that side narrowed one axis at a
// time, bisecting between the planes where rounding to 8 bits changes until both ends round alike.
Vec3 gamutBoundary(double y, double targetHue) {
    const std::vector<Vec3> corners = planeCorners(y);
    Vec3 left = corners.front();
    Vec3 right = corners.front();
    double leftHue = hueOf(left);
    double behind = 2.0 * kPi;
    double ahead = 2.0 * kPi;
    for (const Vec3& corner : corners) {
        const double hue = hueOf(corner);
        const double distanceBehind = sanitizeRadians(targetHue - hue);
        const double distanceAhead = sanitizeRadians(hue - targetHue);
        if (distanceBehind < behind) {
            behind = distanceBehind;
            left = corner;
            leftHue = hue;
        }
        // A corner exactly at the target hue has distance zero both ways; it counts as left, and
        // right becomes the next corner on.
        if (distanceAhead > 0.0 && distanceAhead < ahead) {
            ahead = distanceAhead;
            right = corner;
        }
    }

    const auto& planes = solverTables().criticalPlanes;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // Nothing to narrow on this axis, and pointWhereAxisIs could not divide by the difference.
        if (left[axis] == right[axis]) {
            continue;
        }
        // Plane i sits at code i + 0.5, so subtracting 0.5 gives a position counted in planes:
        // code 12.7 becomes 12.2, between planes 12 and 13.
        const double leftCode = encodedCode(left[axis]) - 0.5;
        const double rightCode = encodedCode(right[axis]) - 0.5;
        const bool rising = left[axis] < right[axis];
        // Rounds outwards at both ends so that the planes enclose the whole side. Codes 0 and 255
        // can give -1 and 255, which lie outside the array.
        auto leftPlane = static_cast<int>(rising ? std::floor(leftCode) : std::ceil(leftCode));
        auto rightPlane = static_cast<int>(rising ? std::ceil(rightCode) : std::floor(rightCode));
        for (int step = 0; step < kMaxRefineSteps && std::abs(rightPlane - leftPlane) > 1; ++step) {
            // The loop runs while the ends are more than one plane apart, so the middle lies
            // strictly between them and is a valid index even when an end is -1 or 255.
            const auto midPlane = static_cast<int>(std::floor((leftPlane + rightPlane) / 2.0));
            const Vec3 mid = pointWhereAxisIs(left, right, axis, planes[static_cast<std::size_t>(midPlane)]);
            const double midHue = hueOf(mid);
            // The target lies between left and mid, so the right half is dropped. Otherwise left
            // moves up, and leftHue has to move with it because this test measures from there.
            if (inCyclicOrder(leftHue, targetHue, midHue)) {
                right = mid;
                rightPlane = midPlane;
            } else {
                left = mid;
                leftHue = midHue;
                leftPlane = midPlane;
            }
        }
    }
    return {(left[0] + right[0]) / 2.0, (left[1] + right[1]) / 2.0, (left[2] + right[2]) / 2.0};
}

} // namespace

// Takes 0..255: 255 gives 100 and 128 about 21.6, as the curve is far from linear.
double linearized(int channel) {
    return linearFromEncoded(channel / 255.0);
}

int delinearized(double linear) {
    return std::clamp(static_cast<int>(std::round(encodedCode(linear))), 0, 255);
}

double yFromLstar(double lstar) {
    return 100.0 * labInverseF((lstar + 16.0) / 116.0);
}

double lstarFromY(double y) {
    return 116.0 * labF(y / 100.0) - 16.0;
}

double lstarFromArgb(std::uint32_t argb) {
    return lstarFromY(luminance(linearRgb(argb)));
}

// Tone 50 has a luminance of about 18.4, which encodes to 119 in all three channels, so the result
// is 0xFF777777. Tones outside 0..100 end at black or white through the clamp in delinearized.
std::uint32_t argbFromLstar(double lstar) {
    const auto grey = static_cast<std::uint32_t>(delinearized(yFromLstar(lstar)));
    return 0xFF000000u | (grey << 16) | (grey << 8) | grey;
}

// The first call builds all the solver's tables, not just these conditions.
const ViewingConditions& defaultViewingConditions() {
    return solverTables().vc;
}

Cam16 cam16FromArgb(std::uint32_t argb) {
    const ViewingConditions& vc = defaultViewingConditions();
    const Vec3 cones = multiply(kConesFromXyz, multiply(kXyzFromLinearRgb, linearRgb(argb)));
    Vec3 adapted{};
    for (std::size_t i = 0; i < 3; ++i) {
        adapted[i] = compressed(vc.fl * cones[i] * vc.rgbD[i] / 100.0);
    }
    const double a = (11.0 * adapted[0] - 12.0 * adapted[1] + adapted[2]) / 11.0;
    const double b = (adapted[0] + adapted[1] - 2.0 * adapted[2]) / 9.0;
    const double u = (20.0 * adapted[0] + 20.0 * adapted[1] + 21.0 * adapted[2]) / 20.0;
    const double p2 = (40.0 * adapted[0] + 20.0 * adapted[1] + adapted[2]) / 20.0;

    Cam16 cam;
    // The hue is brought into 0..360 before it is used for the eccentricity and the coordinates
    // below.
    cam.hue = sanitizeDegrees(std::atan2(b, a) * 180.0 / kPi);
    const double hueRadians = cam.hue * kPi / 180.0;

    const double achromatic = p2 * vc.nbb;
    cam.j = 100.0 * std::pow(achromatic / vc.aw, vc.c * vc.z);
    cam.q = (4.0 / vc.c) * std::sqrt(cam.j / 100.0) * (vc.aw + 4.0) * vc.fLRoot;

    const double eccentricity = 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
    const double p1 = (50000.0 / 13.0) * eccentricity * vc.nc * vc.ncb;
    // The 0.305 keeps the divisor above zero for black, whose adapted signals are all zero; black
    // then gets a chroma of 0.
    const double t = p1 * std::sqrt(a * a + b * b) / (u + 0.305);
    const double alpha = std::pow(t, 0.9) * solverTables().chromaFactor;
    cam.chroma = alpha * std::sqrt(cam.j / 100.0);
    cam.m = cam.chroma * vc.fLRoot;
    cam.s = 50.0 * std::sqrt(alpha * vc.c / (vc.aw + 4.0));

    // CAM16-UCS coordinates.
    cam.jstar = (1.0 + 100.0 * 0.007) * cam.j / (1.0 + 0.007 * cam.j);
    // Squeezes strong colours together so that distances are more even: an m of 50 becomes about
    // 33.4. log1p stays accurate for values near zero.
    const double mstar = std::log1p(0.0228 * cam.m) / 0.0228;
    cam.astar = mstar * std::cos(hueRadians);
    cam.bstar = mstar * std::sin(hueRadians);
    return cam;
}

// Tone is L* from the luminance and not the j of CAM16, so it can be turned into a grey or a
// luminance without knowing the hue.
Hct hctFromArgb(std::uint32_t argb) {
    const Cam16 cam = cam16FromArgb(argb);
    return {cam.hue, cam.chroma, lstarFromArgb(argb)};
}

std::uint32_t argbFromHct(double hue, double chroma, double tone) {
    // Greys, black and white have no hue to search for.
    if (chroma < 0.0001 || tone < 0.0001 || tone > 99.9999) {
        return argbFromLstar(tone);
    }
    const double hueRadians = sanitizeDegrees(hue) * kPi / 180.0;
    const double y = yFromLstar(tone);
    if (const auto exact = solveInGamut(hueRadians, chroma, y)) {
        return *exact;
    }
    // The boundary search takes no chroma: the edge of the gamut is where chroma is largest for
    // this tone and hue.
    return argbFromLinearRgb(gamutBoundary(y, hueRadians));
}

} // namespace notara
