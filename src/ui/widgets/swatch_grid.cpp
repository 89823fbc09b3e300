#include "ui/widgets/swatch_grid.h"

#include <QMouseEvent>

#include <algorithm>

namespace notara {

SwatchGrid::SwatchGrid(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SwatchGrid::setColors(std::vector<std::int64_t> colors) {
    colors_ = std::move(colors);
    updateGeometry();
    update();
}

int SwatchGrid::columns(int width) const {
    return std::max(1, (width + kGap) / (kDiameter + kGap));
}

QRect SwatchGrid::swatchRect(int index) const {
    const int perLine = columns(width());
    return QRect((index % perLine) * (kDiameter + kGap), (index / perLine) * (kDiameter + kGap), kDiameter,
                 kDiameter);
}

int SwatchGrid::heightForWidth(int width) const {
    if (colors_.empty()) {
        return 0;
    }
    const int perLine = columns(width);
    const int lines = (int(colors_.size()) + perLine - 1) / perLine;
    return lines * kDiameter + (lines - 1) * kGap;
}

QSize SwatchGrid::minimumSizeHint() const {
    return QSize(kDiameter, heightForWidth(kDiameter));
}

int SwatchGrid::lineWidth(int count) {
    const int n = std::max(1, count);
    return n * kDiameter + (n - 1) * kGap;
}

int SwatchGrid::indexAt(const QPoint& point) const {
    for (int i = 0; i < int(colors_.size()); ++i) {
        const QPointF offset = QPointF(point) - QRectF(swatchRect(i)).center();
        if (offset.x() * offset.x() + offset.y() * offset.y() <= kDiameter * kDiameter / 4.0) {
            return i;
        }
    }
    return -1;
}

void SwatchGrid::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton ? indexAt(event->position().toPoint()) : -1;
    event->accept();
}

void SwatchGrid::mouseReleaseEvent(QMouseEvent* event) {
    const int index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index >= 0 && index == pressed_) {
        emit swatchClicked(index);
    }
    pressed_ = -1;
    event->accept();
}

QColor swatchMarkColor(const QColor& fill, const QColor& onPale) {
    const bool deep = 0.299 * fill.redF() + 0.587 * fill.greenF() + 0.114 * fill.blueF() < 0.5;
    return deep ? QColor(Qt::white) : onPale;
}

} // namespace notara
