/*
 * Checks the scroll arithmetic without widgets or a clock, by calling easeOutCubic and
 * SmoothScrollState directly and comparing exact numbers. The easing tests compare the curve with
 * points computed from its control points and look at its ends and shape. The state tests play the
 * part of the view: they pass in each notch with the view's current offset, read back the scroll
 * to perform, and report by generation number when an animation has ended. The pending target and
 * the generation carry over from notch to notch, so the order of calls within a test matters.
 */
#include "ui/smooth_scroll_math.h"

#include <gtest/gtest.h>

#include <vector>

namespace notara {
namespace {

constexpr ScrollExtents kLongList{0, 10000};

// The curve's two coordinates at parameter s, written out from its control points so that the
// expected values need no solving: easeOutCubic(x(s)) must give y(s).
double curveX(double s) {
    // With s = 0.5 this gives 0.375 * 0.215 + 0.375 * 0.355 + 0.125 = 0.33875, and curveY gives
    // 0.72875, so easeOutCubic(0.33875) must return 0.72875.
    return 3 * (1 - s) * (1 - s) * s * 0.215 + 3 * (1 - s) * s * s * 0.355 + s * s * s;
}
double curveY(double s) {
    return 3 * (1 - s) * (1 - s) * s * 0.61 + 3 * (1 - s) * s * s * 1.0 + s * s * s;
}

TEST(EaseOutCubicTest, FollowsTheBezierCurve) {
    for (int i = 1; i < 40; ++i) {
        // Equal steps in s are not equal steps in time, because curveX bends them. The ends s = 0
        // and s = 1 are left to the next test, which needs exact equality there.
        const double s = i / 40.0;
        EXPECT_NEAR(easeOutCubic(curveX(s)), curveY(s), 1e-9) << s;
    }
}

TEST(EaseOutCubicTest, EndsAndShape) {
    // Times outside 0 to 1 are held to the nearer end, so -0.5 gives exactly 0 and 1.5 gives
    // exactly 1.
    const std::pair<double, double> ends[] = {{0, 0}, {1, 1}, {-0.5, 0}, {1.5, 1}};
    for (const auto& [t, expected] : ends) {
        EXPECT_EQ(easeOutCubic(t), expected) << t;
    }
    double previous = 0;
    for (int i = 1; i <= 1000; ++i) {
        const double t = i / 1000.0;
        const double eased = easeOutCubic(t);
        // Strictly greater, so the curve may neither pause nor step back, even in its flat last
        // thousandth.
        EXPECT_GT(eased, previous) << t;
        // Easing out: ahead of linear motion all the way.
        EXPECT_GE(eased, t) << t;
        previous = eased;
    }
}

// One wheel event: where the view is when it arrives, how far it asks to move, and the target that
// must result.
struct Notch {
    double current;
    double delta;
    double expectedTarget;
};

struct NotchCase {
    const char* name;
    ScrollExtents extents;
    std::vector<Notch> notches;
};

// Each notch arrives while the previous animation is still under way, the view part of the way there.
TEST(SmoothScrollStateTest, QuickNotchesAddUpFromThePendingTarget) {
    // A notch in the same direction adds to the pending target: at offset 40 with 200 pending, 100
    // more gives 300, not 140. A notch the other way drops the pending target and counts from the
    // view: at 150 with 300 pending, -100 gives 50, not 200. Turning round again at 380 gives 480,
    // and the next notch builds on that to reach 580.
    const NotchCase cases[] = {
        {"three notches in a long list", kLongList, {{0, 100, 100}, {10, 100, 200}, {40, 100, 300}}},
        {"four notches toward a near end",
         {0, 250},
         {{0, 100, 100}, {20, 100, 200}, {60, 100, 250}, {120, 100, 250}}},
        {"a notch back starts from the view",
         kLongList,
         {{0, 100, 100}, {30, 100, 200}, {80, 100, 300}, {150, -100, 50}}},
        {"a notch back then on again", kLongList, {{400, -100, 300}, {380, 100, 480}, {390, 100, 580}}},
        {"too short to scroll", {0, 0}, {{0, 100, 0}, {0, -100, 0}, {0, 100, 0}}},
    };
    for (const NotchCase& c : cases) {
        // A fresh state for each case, so its generations count from 1.
        SmoothScrollState state;
        int generation = 0;
        for (const Notch& notch : c.notches) {
            const auto scroll = state.pointerScroll(notch.delta, notch.current, c.extents, false);
            ++generation;
            // A notch that cannot move the target still yields an animation with a new generation,
            // as with the fourth notch at the 250 end or the list with no range.
            ASSERT_TRUE(scroll.has_value()) << c.name;
            EXPECT_EQ(*scroll, (WheelScroll{.kind = WheelScroll::Kind::Animate,
                                            .from = notch.current,
                                            .to = notch.expectedTarget,
                                            .generation = generation,
                                            .duration = kWheelAnimationDuration}))
                << c.name << ", notch " << generation << " to " << scroll->to;
            EXPECT_EQ(state.pendingTarget(), notch.expectedTarget) << c.name;
        }
    }
}

TEST(SmoothScrollStateTest, NothingBeforeLayoutOrWithoutDistance) {
    struct Case {
        double delta;
        std::optional<ScrollExtents> extents;
        bool animationsDisabled;
    };
    const Case cases[] = {
        {100, std::nullopt, false}, {100, std::nullopt, true}, {0, kLongList, false}, {0, kLongList, true}};
    for (const Case& c : cases) {
        SmoothScrollState state;
        // No extents or no distance must leave the state as it was, so the pending target and the
        // generation are checked as well as the result.
        EXPECT_EQ(state.pointerScroll(c.delta, 50, c.extents, c.animationsDisabled), std::nullopt) << c.delta;
        EXPECT_EQ(state.pendingTarget(), std::nullopt);
        EXPECT_EQ(state.generation(), 0);
    }
}

TEST(SmoothScrollStateTest, WithoutAnimationsEachNotchJumpsAtOnce) {
    struct Case {
        double current;
        double delta;
        std::optional<double> expectedOffset;
    };
    const ScrollExtents extents{0, 250};
    const Case cases[] = {
        {50, 100, 150}, {150, 100, 250}, {200, -300, 0}, {250, 100, std::nullopt}, {0, -100, std::nullopt}};
    // One state serves all the cases: a jump stores no target, so each case depends only on its
    // own offset. From 200, -300 would reach -100 and is held at 0.
    SmoothScrollState state;
    for (const Case& c : cases) {
        const auto scroll = state.pointerScroll(c.delta, c.current, extents, true);
        if (c.expectedOffset) {
            EXPECT_EQ(
                scroll,
                (WheelScroll{.kind = WheelScroll::Kind::Jump, .from = c.current, .to = *c.expectedOffset}))
                << c.current << ' ' << c.delta;
        } else {
            // Already at the end it is pushed toward, the view has nowhere to go, and without
            // animations that gives no scroll at all.
            EXPECT_EQ(scroll, std::nullopt) << c.current << ' ' << c.delta;
        }
    }
    EXPECT_EQ(state.pendingTarget(), std::nullopt);
    EXPECT_EQ(state.generation(), 0);
}

TEST(SmoothScrollStateTest, AnOlderAnimationsEndLeavesTheNewerTarget) {
    SmoothScrollState state;
    const int first = state.pointerScroll(100, 0, kLongList, false)->generation;
    const int second = state.pointerScroll(100, 30, kLongList, false)->generation;
    EXPECT_NE(first, second);

    // The first animation ends because the second took over.
    state.animationEnded(first);
    // The end carries the first generation, which is no longer the latest, so the target of 200
    // stays and the next notch can build on it to reach 300.
    EXPECT_EQ(state.pendingTarget(), 200);
    EXPECT_EQ(state.pointerScroll(100, 60, kLongList, false)->to, 300);

    // The third notch has made this generation old too. Only the end of the latest one clears the
    // target.
    state.animationEnded(second);
    EXPECT_EQ(state.pendingTarget(), 300);
    state.animationEnded(state.generation());
    EXPECT_EQ(state.pendingTarget(), std::nullopt);
}

TEST(SmoothScrollStateTest, AfterADragTheNextNotchStartsFromTheView) {
    SmoothScrollState state;
    state.pointerScroll(100, 0, kLongList, false);
    const int latest = state.pointerScroll(100, 40, kLongList, false)->generation;
    // The drag takes the position over, which ends the running animation; the drag then leaves the
    // view at 500, beyond the old target.
    state.animationEnded(latest);
    EXPECT_EQ(state.pendingTarget(), std::nullopt);
    const auto scroll = state.pointerScroll(100, 500, kLongList, false);
    ASSERT_TRUE(scroll.has_value());
    // With the old target of 200 gone, the notch counts from the view: 500 + 100 = 600.
    EXPECT_EQ(scroll->from, 500);
    EXPECT_EQ(scroll->to, 600);
}

} // namespace
} // namespace notara
