#include "ui/smooth_scroll_math.h"

#include <algorithm>

namespace notara {
namespace {

constexpr double kX1 = 0.215;
constexpr double kY1 = 0.61;
constexpr double kX2 = 0.355;
constexpr double kY2 = 1.0;

// One coordinate of the curve at parameter s, with the end points fixed at 0 and 1.
double bezier(double first, double second, double s) {
    const double rest = 1.0 - s;
    return 3.0 * rest * rest * s * first + 3.0 * rest * s * s * second + s * s * s;
}

// Within the range, whatever order the extents come in.
double clampToExtents(double offset, const ScrollExtents& extents) {
    return std::min(std::max(offset, extents.min), extents.max);
}

} // namespace

double easeOutCubic(double t) {
    if (t <= 0.0) {
        return 0.0;
    }
    if (t >= 1.0) {
        return 1.0;
    }
    // x(s) rises monotonically because both control points lie within 0..1, so bisection always finds
    // the one s; 60 halvings reach the limit of a double.
    double low = 0.0;
    double high = 1.0;
    for (int i = 0; i < 60; ++i) {
        const double mid = (low + high) / 2.0;
        if (bezier(kX1, kX2, mid) < t) {
            low = mid;
        } else {
            high = mid;
        }
    }
    return bezier(kY1, kY2, (low + high) / 2.0);
}

std::optional<WheelScroll> SmoothScrollState::pointerScroll(double delta, double current,
                                                            std::optional<ScrollExtents> extents,
                                                            bool animationsDisabled) {
    if (!extents || delta == 0.0) {
        return std::nullopt;
    }
    if (animationsDisabled) {
        const double target = clampToExtents(current + delta, *extents);
        if (target == current) {
            return std::nullopt;
        }
        return WheelScroll{.kind = WheelScroll::Kind::Jump, .from = current, .to = target};
    }
    // Build on the pending target only while it still lies ahead in this event's direction; a notch the
    // other way, or one after the target was reached, starts from where the view is.
    const bool targetAhead = pendingTarget_ && (*pendingTarget_ - current) * delta > 0.0;
    const double base = targetAhead ? *pendingTarget_ : current;
    const double target = clampToExtents(base + delta, *extents);
    pendingTarget_ = target;
    ++generation_;
    return WheelScroll{.kind = WheelScroll::Kind::Animate,
                       .from = current,
                       .to = target,
                       .generation = generation_,
                       .duration = kWheelAnimationDuration};
}

void SmoothScrollState::animationEnded(int generation) {
    if (generation == generation_) {
        pendingTarget_.reset();
    }
}

} // namespace notara
