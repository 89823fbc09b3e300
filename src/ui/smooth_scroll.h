#pragma once

#include "ui/smooth_scroll_math.h"

#include <QObject>

class QAbstractScrollArea;
class QScrollBar;
class QVariantAnimation;
class QWheelEvent;

namespace notara {

class Appearance;

// Turns the mouse-wheel scrolling of one scroll area into short eased glides of its vertical scroll
// bar. Drags, the scroll bar and the keyboard keep moving the bar directly; such a move during a
// glide stops it, so the next notch starts from wherever the user left the view.
class SmoothScroller : public QObject {
    Q_OBJECT

public:
    SmoothScroller(QAbstractScrollArea* area, const Appearance& appearance);
    ~SmoothScroller() override;

    // While disabled, wheel events scroll the ordinary way.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // The glide under way, if any (tests drive its clock instead of waiting).
    QVariantAnimation* animation() const { return animation_; }
    const SmoothScrollState& state() const { return state_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The pixels one wheel event asks for, positive toward the end of the content.
    double wheelDistance(const QWheelEvent& event) const;
    void scrollBy(double delta);
    void setBarValue(int value);
    // Something other than a glide moved the bar: the glide gives way.
    void barMoved();

    QAbstractScrollArea* area_;
    // Kept apart from area_, because events still reach the filter while the area is being destroyed,
    // when it can no longer be asked for its viewport.
    QWidget* viewport_;
    const Appearance& appearance_;
    QScrollBar* bar_;
    QVariantAnimation* animation_;
    SmoothScrollState state_;
    int runningGeneration_ = 0;
    bool enabled_ = true;
    bool movingBar_ = false;
};

// Makes mouse-wheel scrolling of `area` glide: each notch animates the vertical scroll bar over a
// short eased animation, and notches that arrive during an animation add up from its target. Drags,
// the scroll bar and the keyboard scroll as usual. With the system's animations turned off, each notch
// jumps at once. The scroller lives as a child of `area`.
SmoothScroller* enableSmoothScrolling(QAbstractScrollArea* area, const Appearance& appearance);

} // namespace notara
