#include "ui/smooth_scroll.h"

#include "ui/theme/appearance.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <cmath>

namespace notara {

namespace {

// One wheel notch, as Qt and the mouse drivers count it.
constexpr double kAnglePerNotch = 120.0;

} // namespace

SmoothScroller::SmoothScroller(QAbstractScrollArea* area, const Appearance& appearance)
    : QObject(area), area_(area), viewport_(area->viewport()), appearance_(appearance),
      bar_(area->verticalScrollBar()), animation_(new QVariantAnimation(this)) {
    QEasingCurve curve;
    curve.setCustomType(&easeOutCubic);
    animation_->setEasingCurve(curve);
    animation_->setDuration(int(kWheelAnimationDuration.count()));
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setBarValue(int(std::lround(value.toDouble()))); });
    // However a glide ends, finished or stopped, its generation is reported once.
    connect(animation_, &QAbstractAnimation::stateChanged, this,
            [this](QAbstractAnimation::State next, QAbstractAnimation::State) {
                if (next == QAbstractAnimation::Stopped) {
                    state_.animationEnded(runningGeneration_);
                }
            });
    connect(bar_, &QScrollBar::valueChanged, this, &SmoothScroller::barMoved);
    connect(bar_, &QScrollBar::sliderPressed, this, &SmoothScroller::barMoved);
    viewport_->installEventFilter(this);
}

SmoothScroller::~SmoothScroller() = default;

void SmoothScroller::setEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    if (!enabled) {
        animation_->stop();
    }
}

bool SmoothScroller::eventFilter(QObject* watched, QEvent* event) {
    if (!enabled_ || watched != viewport_ || event->type() != QEvent::Wheel) {
        return QObject::eventFilter(watched, event);
    }
    const auto* wheel = static_cast<QWheelEvent*>(event);
    // Sideways and modified wheels (zoom, horizontal) keep their ordinary meaning.
    if (wheel->modifiers() != Qt::NoModifier ||
        std::abs(wheel->angleDelta().x()) > std::abs(wheel->angleDelta().y())) {
        return QObject::eventFilter(watched, event);
    }
    scrollBy(wheelDistance(*wheel));
    event->accept();
    return true;
}

double SmoothScroller::wheelDistance(const QWheelEvent& event) const {
    // Touchpads report exact pixels; wheels report notches, each worth the lines Qt would scroll.
    double distance = 0;
    if (!event.pixelDelta().isNull()) {
        distance = event.pixelDelta().y();
    } else {
        const double lines = double(QApplication::wheelScrollLines()) * bar_->singleStep();
        distance = event.angleDelta().y() / kAnglePerNotch * lines;
    }
    if (event.inverted()) {
        distance = -distance;
    }
    // A turn away from the user (positive) moves toward the start of the content.
    return -distance;
}

void SmoothScroller::scrollBy(double delta) {
    const double current = bar_->value();
    // A view not laid out yet, or too short to scroll, has an empty range: nothing to glide through.
    std::optional<ScrollExtents> extents;
    if (bar_->maximum() > bar_->minimum()) {
        extents = ScrollExtents{double(bar_->minimum()), double(bar_->maximum())};
    }
    const std::optional<WheelScroll> step =
        state_.pointerScroll(delta, current, extents, appearance_.animationsDisabled());
    if (!step) {
        return;
    }
    if (step->kind == WheelScroll::Kind::Jump) {
        animation_->stop();
        bar_->setValue(int(std::lround(step->to)));
        return;
    }
    // The glide still running reports its own, older generation as it stops.
    animation_->stop();
    runningGeneration_ = step->generation;
    animation_->setDuration(int(step->duration.count()));
    animation_->setStartValue(step->from);
    animation_->setEndValue(step->to);
    animation_->start();
}

void SmoothScroller::setBarValue(int value) {
    movingBar_ = true;
    bar_->setValue(value);
    movingBar_ = false;
}

void SmoothScroller::barMoved() {
    if (!movingBar_ && animation_->state() == QAbstractAnimation::Running) {
        animation_->stop();
    }
}

SmoothScroller* enableSmoothScrolling(QAbstractScrollArea* area, const Appearance& appearance) {
    if (auto* existing = area->findChild<SmoothScroller*>(QString(), Qt::FindDirectChildrenOnly)) {
        return existing;
    }
    return new SmoothScroller(area, appearance);
}

} // namespace notara
