/*
 * Drives a real scroll area with synthetic wheel events and checks where its scroll bar ends up.
 * An event sent to the viewport reaches the scroller, which either starts a glide on its animation
 * or moves the bar at once. The tests set the animation's clock by hand instead of waiting, then
 * compare the bar's value with multiples of one notch's distance. Each test starts on a freshly
 * built view at the top.
 */
#include "ui/smooth_scroll.h"
#include "ui/theme/appearance.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <memory>

namespace notara {
namespace {

constexpr int kLine = 10;

// A 400-pixel view over 10,000 pixels of content.
class SmoothScrollTest : public ::testing::Test {
protected:
    void SetUp() override { build(10'000); }

    // Can be called again within a test: the new area replaces and destroys the old one, and
    // scroller is then pointed at the one made for the new area.
    void build(int contentHeight) {
        area = std::make_unique<QScrollArea>();
        auto* content = new QWidget;
        content->setFixedSize(200, contentHeight);
        area->setWidget(content);
        area->resize(240, 400);
        area->verticalScrollBar()->setSingleStep(kLine);
        // Showing the area lays it out, which gives the scroll bar its range before the first
        // wheel event.
        area->show();
        scroller = enableSmoothScrolling(area.get(), appearance);
    }

    // One notch of the wheel: away from the user (up) with notches > 0, toward the user with < 0.
    void wheel(int notches, QPoint pixels = {}) {
        // Qt reports 120 units of angle for one notch, so -2 notches send -240. sendEvent delivers
        // before it returns, so the tests can check the result straight away.
        const QPointF at(20, 20);
        QWheelEvent event(at, area->viewport()->mapToGlobal(at), pixels, QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &event);
    }
    // With three lines per notch, for example, a step is 3 * 10 = 30 pixels. The number of lines
    // comes from the application, so expectations are written in steps.
    static int step() { return QApplication::wheelScrollLines() * kLine; }
    int offset() const { return area->verticalScrollBar()->value(); }
    QVariantAnimation& glide() const { return *scroller->animation(); }
    bool gliding() const { return glide().state() == QAbstractAnimation::Running; }
    // Runs the glide's clock to `ms` instead of waiting for it.
    void advanceTo(int ms) { glide().setCurrentTime(ms); }
    void finish() { advanceTo(glide().duration()); }

    // Declared before area so that it is destroyed after it, since the scroller was given this
    // appearance.
    FixedAppearance appearance;
    std::unique_ptr<QScrollArea> area;
    SmoothScroller* scroller = nullptr;
};

TEST_F(SmoothScrollTest, QuickNotchesAddUpFromThePendingTarget) {
    for (int notch = 1; notch <= 3; ++notch) {
        wheel(-1);
        EXPECT_TRUE(gliding());
        // No glide is run forward between notches, yet each adds a full step to the end value: 30,
        // 60, 90 with a 30-pixel step.
        EXPECT_EQ(glide().endValue().toDouble(), notch * step());
        EXPECT_EQ(glide().duration(), 140);
    }
    finish();
    EXPECT_EQ(offset(), 3 * step());
    EXPECT_FALSE(gliding());
    EXPECT_EQ(scroller->state().pendingTarget(), std::nullopt);
}

TEST_F(SmoothScrollTest, ANotchBackStartsFromWhereTheViewIs) {
    for (int notch = 0; notch < 3; ++notch) {
        wheel(-1);
    }
    // Half of the 140 ms, so the view is between the start and the target. The two assertions make
    // sure of that before the notch back.
    advanceTo(70);
    const int midway = offset();
    ASSERT_GT(midway, 0);
    ASSERT_LT(midway, 3 * step());
    wheel(1);
    EXPECT_EQ(glide().startValue().toDouble(), midway);
    // From 70 with a 30-pixel step the target is 40. The max covers a midway point less than one
    // step from the top.
    EXPECT_EQ(glide().endValue().toDouble(), std::max(0, midway - step()));
    finish();
    EXPECT_EQ(offset(), std::max(0, midway - step()));
}

TEST_F(SmoothScrollTest, TargetsStopAtTheEndsOfTheContent) {
    wheel(3);
    finish();
    EXPECT_EQ(offset(), 0);
    const int end = area->verticalScrollBar()->maximum();
    // Half a step short of the end, so the first notch already overshoots and the second has
    // nothing left to add.
    area->verticalScrollBar()->setValue(end - step() / 2);
    wheel(-1);
    wheel(-1);
    finish();
    EXPECT_EQ(offset(), end);
}

TEST_F(SmoothScrollTest, WithAnimationsOffEachNotchJumpsAtOnce) {
    // Switched after the scroller was made, so the setting has to take effect on an existing
    // scroller.
    appearance.setAnimationsDisabled(true);
    wheel(-1);
    EXPECT_FALSE(gliding());
    EXPECT_EQ(offset(), step());
    // A single event worth two notches moves two steps, which makes three with the one before.
    wheel(-2);
    EXPECT_EQ(offset(), 3 * step());
}

TEST_F(SmoothScrollTest, TouchpadPixelsScrollByThemselves) {
    // The angle is zero here, so the distance can only come from the pixels: -45 moves the view
    // down by exactly 45.
    wheel(0, QPoint(0, -45));
    finish();
    EXPECT_EQ(offset(), 45);
}

TEST_F(SmoothScrollTest, MovingTheBarDuringAGlideStopsItAndTheNextNotchStartsThere) {
    wheel(-1);
    wheel(-1);
    ASSERT_TRUE(gliding());
    // The scroll bar, a drag or the keyboard takes the view elsewhere.
    area->verticalScrollBar()->setValue(500);
    EXPECT_FALSE(gliding());
    EXPECT_EQ(scroller->state().pendingTarget(), std::nullopt);
    wheel(-1);
    // Counted from 500, not from the two steps that were pending before the bar moved.
    EXPECT_EQ(glide().endValue().toDouble(), 500 + step());
    finish();
    EXPECT_EQ(offset(), 500 + step());
}

TEST_F(SmoothScrollTest, AViewTooShortToScrollStaysAtTheTop) {
    // Content of 100 pixels in a 400-pixel view leaves the bar without a range.
    build(100);
    wheel(-1);
    EXPECT_FALSE(gliding());
    EXPECT_EQ(offset(), 0);
}

TEST_F(SmoothScrollTest, DisabledScrollersLeaveTheWheelToQt) {
    scroller->setEnabled(false);
    wheel(-1);
    EXPECT_FALSE(gliding());
    // Qt's own handling moves the bar at once by the same step, so no glide has to be finished
    // first.
    EXPECT_EQ(offset(), step());
}

} // namespace
} // namespace notara
