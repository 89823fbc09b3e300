#pragma once

#include <chrono>
#include <optional>

namespace notara {

inline constexpr std::chrono::milliseconds kWheelAnimationDuration{140};

// The easing of a wheel animation: the cubic Bézier from (0, 0) to (1, 1) through (0.215, 0.61) and
// (0.355, 1.0), which starts fast and settles gently. t outside 0..1 is clamped.
double easeOutCubic(double t);

struct ScrollExtents {
    double min = 0;
    double max = 0;
};

// What one wheel event asks of the scrolling view.
struct WheelScroll {
    enum class Kind {
        // Move to `to` at once: animations are turned off.
        Jump,
        // Glide from `from` to `to` over `duration` with easeOutCubic, ending any wheel animation still
        // running; report its end, however it ends, with `generation`.
        Animate,
    };
    Kind kind = Kind::Jump;
    double from = 0;
    double to = 0;
    int generation = 0;
    std::chrono::milliseconds duration{0};

    bool operator==(const WheelScroll&) const = default;
};

// The wheel state of one scrolling position. Notches that arrive while an animation is still under way
// add up from its target, so a quick turn of the wheel goes as far as its notches ask instead of
// restarting from wherever the view happens to be.
class SmoothScrollState {
public:
    // delta is the signed distance the event asks for, positive toward the end of the content; extents
    // are absent until the view has been laid out. Returns nothing when there is nothing to do.
    std::optional<WheelScroll> pointerScroll(double delta, double current,
                                             std::optional<ScrollExtents> extents, bool animationsDisabled);

    // An animation ended, finished or taken over by a drag, a jump or a newer animation. Only the end of
    // the latest one lets the next notch start from the view's own offset again.
    void animationEnded(int generation);

    std::optional<double> pendingTarget() const { return pendingTarget_; }
    int generation() const { return generation_; }

private:
    std::optional<double> pendingTarget_;
    int generation_ = 0;
};

} // namespace notara
