/*
 * Places round swatches in lines and turns mouse and keyboard input into a current index and
 * swatchClicked(). Painting, hit testing and accessibility take positions from swatchRect(), which
 * shares columns() with the height calculation and the Up and Down keys. `current_` is -1 or a
 * valid index; setColors(), setCurrentIndex() and focusInEvent() keep it so. The mouse path
 * remembers the pressed swatch until release, while the keyboard path acts on the current one.
 */
#include "ui/widgets/swatch_grid.h"

#include "ui/widgets/swatch_accessible.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace notara {

namespace {

constexpr double kFocusRingWidth = 2.5;

} // namespace

SwatchGrid::SwatchGrid(QWidget* parent) : QWidget(parent) {
    installSwatchAccessibility();
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SwatchGrid::setColors(std::vector<std::int64_t> colors) {
    colors_ = std::move(colors);
    // A shorter list pulls the current index back to its end: 6 becomes 3 when four colours
    // remain. An index of -1 stays -1.
    if (current_ >= int(colors_.size())) {
        current_ = colors_.empty() ? -1 : int(colors_.size()) - 1;
    }
    updateGeometry();
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}

int SwatchGrid::columns(int width) const {
    // n swatches need 44n - 10 + 8 pixels, so adding one gap makes the division exact: a width of
    // 174 gives 176 / 44 = 4, and 173 gives 3. The minimum of 1 matters because callers divide by
    // the result.
    return std::max(1, (width - 2 * kFocusMargin + kGap) / (kDiameter + kGap));
}

QRect SwatchGrid::swatchRect(int index) const {
    const int perLine = columns(width());
    return QRect(kFocusMargin + (index % perLine) * (kDiameter + kGap),
                 kFocusMargin + (index / perLine) * (kDiameter + kGap), kDiameter, kDiameter);
}

int SwatchGrid::heightForWidth(int width) const {
    if (colors_.empty()) {
        return 0;
    }
    const int perLine = columns(width);
    // Rounds up: 9 swatches at 4 per line make (9 + 3) / 4 = 3 lines, 102 + 20 + 8 = 130 pixels
    // high.
    const int lines = (int(colors_.size()) + perLine - 1) / perLine;
    return lines * kDiameter + (lines - 1) * kGap + 2 * kFocusMargin;
}

QSize SwatchGrid::minimumSizeHint() const {
    return QSize(kDiameter + 2 * kFocusMargin, heightForWidth(kDiameter + 2 * kFocusMargin));
}

int SwatchGrid::lineWidth(int count) {
    const int n = std::max(1, count);
    return n * kDiameter + (n - 1) * kGap + 2 * kFocusMargin;
}

int SwatchGrid::indexAt(const QPoint& point) const {
    for (int i = 0; i < int(colors_.size()); ++i) {
        // QRectF gives the true centre: a swatch from 4 to 38 has it at 21, where the integer
        // QRect::center() says 20. Squared distances avoid a square root.
        const QPointF offset = QPointF(point) - QRectF(swatchRect(i)).center();
        if (offset.x() * offset.x() + offset.y() * offset.y() <= kDiameter * kDiameter / 4.0) {
            return i;
        }
    }
    return -1;
}

void SwatchGrid::setCurrentIndex(int index) {
    // The empty list is handled apart because std::clamp needs a lower bound no greater than the
    // upper. Clamping also makes arrow keys stop at the ends.
    const int next = colors_.empty() ? -1 : std::clamp(index, 0, int(colors_.size()) - 1);
    if (next == current_) {
        return;
    }
    current_ = next;
    update();
    announceFocus();
}

void SwatchGrid::setSwatchNames(std::function<QString(int number, int count)> names) {
    names_ = std::move(names);
}

QString SwatchGrid::swatchName(int index) const {
    // Names count from 1, indices from 0. An empty std::function would throw if called.
    return names_ ? names_(index + 1, int(colors_.size())) : QString();
}

void SwatchGrid::paintFocusRing(QPainter& painter) const {
    if (!hasFocus() || current_ < 0) {
        return;
    }
    // The pen straddles its path: with an outset of 4 - 1.25 = 2.75 the ring's outer edge lies
    // exactly 4 pixels out, within the margin.
    const double outset = kFocusMargin - kFocusRingWidth / 2;
    const QRectF ring = QRectF(swatchRect(current_)).adjusted(-outset, -outset, outset, outset);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette().color(QPalette::Highlight), kFocusRingWidth));
    painter.drawEllipse(ring);
}

void SwatchGrid::announceStates() {
    if (!QAccessible::isActive()) {
        return;
    }
    for (int i = 0; i < int(colors_.size()); ++i) {
        QAccessible::State changed;
        // This marks which state may have changed, not its new value; the value is read from the
        // child.
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        event.setChild(i);
        QAccessible::updateAccessibility(&event);
    }
}

void SwatchGrid::announceFocus() {
    if (hasFocus() && current_ >= 0 && QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current_);
        QAccessible::updateAccessibility(&event);
    }
}

void SwatchGrid::mousePressEvent(QMouseEvent* event) {
    // Other buttons reset the pressed swatch, and so does a press between the circles.
    pressed_ = event->button() == Qt::LeftButton ? indexAt(event->position().toPoint()) : -1;
    event->accept();
}

void SwatchGrid::mouseReleaseEvent(QMouseEvent* event) {
    const int index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index >= 0 && index == pressed_) {
        setCurrentIndex(index);
        emit swatchClicked(index);
    }
    pressed_ = -1;
    event->accept();
}

void SwatchGrid::keyPressEvent(QKeyEvent* event) {
    // Keys on the number pad carry KeypadModifier, which must not count as a modifier here.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    if (colors_.empty() || modifiers != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int perLine = columns(width());
    const int at = std::max(0, current_);
    switch (event->key()) {
    case Qt::Key_Left:
        setCurrentIndex(at - (layoutDirection() == Qt::RightToLeft ? -1 : 1));
        break;
    case Qt::Key_Right:
        setCurrentIndex(at + (layoutDirection() == Qt::RightToLeft ? -1 : 1));
        break;
    case Qt::Key_Up:
        setCurrentIndex(at - perLine >= 0 ? at - perLine : at);
        break;
    case Qt::Key_Down:
        // Down stays put when nothing lies directly below: with 9 swatches at 4 per line, index 6
        // would go to 10 and so remains 6.
        setCurrentIndex(at + perLine < int(colors_.size()) ? at + perLine : at);
        break;
    case Qt::Key_Home:
        setCurrentIndex(0);
        break;
    case Qt::Key_End:
        setCurrentIndex(int(colors_.size()) - 1);
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        setCurrentIndex(at);
        emit swatchClicked(at);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void SwatchGrid::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // Tabbing in starts at startIndex() again; other ways of gaining focus keep a current swatch.
    // Setting `current_` directly lets the announcement below go out even if the index is
    // unchanged.
    if (current_ < 0 || event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        current_ = colors_.empty() ? -1 : std::clamp(startIndex(), 0, int(colors_.size()) - 1);
    }
    update();
    announceFocus();
}

void SwatchGrid::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

QColor swatchMarkColor(const QColor& fill, const QColor& onPale) {
    // Weighted brightness, with green counting most: pure red gives 0.299 and a white mark, yellow
    // 0.886 and `onPale`.
    const bool deep = 0.299 * fill.redF() + 0.587 * fill.greenF() + 0.114 * fill.blueF() < 0.5;
    return deep ? QColor(Qt::white) : onPale;
}

} // namespace notara
