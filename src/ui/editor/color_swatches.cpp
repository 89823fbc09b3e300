#include "ui/editor/color_swatches.h"

#include "ui/theme/theme.h"
#include "ui/widgets/icons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace notara {

namespace {

constexpr int kDiameter = 34;
constexpr int kGap = 10;
constexpr int kRingAnimationMs = 180;
constexpr double kThinRing = 2.0;
constexpr double kThickRing = 4.0;
constexpr std::uint32_t kChosenRing = 0xFF3E3838;
constexpr int kCheckSize = 18;

QColor mixed(const QColor& from, const QColor& to, double t) {
    const auto lerp = [t](double a, double b) { return a + (b - a) * t; };
    return QColor::fromRgbF(float(lerp(from.redF(), to.redF())), float(lerp(from.greenF(), to.greenF())),
                            float(lerp(from.blueF(), to.blueF())), float(lerp(from.alphaF(), to.alphaF())));
}

} // namespace

ColorSwatches::ColorSwatches(QWidget* parent) : QWidget(parent), animation_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("colorSwatches"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setDuration(kRingAnimationMs);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void ColorSwatches::setSwatches(const std::vector<std::int64_t>& colors, std::int64_t chosen, bool animate) {
    std::optional<int> index;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        if (colors[i] == chosen) {
            index = int(i);
            break;
        }
    }
    const bool paletteChanged = colors != colors_;
    if (!paletteChanged && index == chosen_) {
        return;
    }
    if (paletteChanged) {
        colors_ = colors;
        updateGeometry();
    }
    previous_ = paletteChanged ? std::nullopt : chosen_;
    chosen_ = index;
    animation_->stop();
    if (animate && !paletteChanged) {
        animation_->start();
    } else {
        animation_->setCurrentTime(animation_->duration());
    }
    update();
}

int ColorSwatches::columns(int width) const {
    return std::max(1, (width + kGap) / (kDiameter + kGap));
}

QRect ColorSwatches::swatchRect(int index) const {
    const int perLine = columns(width());
    return QRect((index % perLine) * (kDiameter + kGap), (index / perLine) * (kDiameter + kGap), kDiameter,
                 kDiameter);
}

int ColorSwatches::heightForWidth(int width) const {
    if (colors_.empty()) {
        return 0;
    }
    const int perLine = columns(width);
    const int lines = (int(colors_.size()) + perLine - 1) / perLine;
    return lines * kDiameter + (lines - 1) * kGap;
}

QSize ColorSwatches::sizeHint() const {
    const int count = std::max(1, int(colors_.size()));
    const int width = count * kDiameter + (count - 1) * kGap;
    return QSize(width, heightForWidth(width));
}

QSize ColorSwatches::minimumSizeHint() const {
    return QSize(kDiameter, heightForWidth(kDiameter));
}

int ColorSwatches::indexAt(const QPoint& point) const {
    for (int i = 0; i < int(colors_.size()); ++i) {
        const QRect rect = swatchRect(i);
        const QPointF offset = QPointF(point) - QRectF(rect).center();
        if (offset.x() * offset.x() + offset.y() * offset.y() <= kDiameter * kDiameter / 4.0) {
            return i;
        }
    }
    return -1;
}

double ColorSwatches::chosenness(int index) const {
    const double t = animation_->currentValue().toDouble();
    const double before = previous_ == index ? 1.0 : 0.0;
    const double after = chosen_ == index ? 1.0 : 0.0;
    return before + (after - before) * t;
}

void ColorSwatches::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor thinRing = withOpacity(Qt::white, 0.92);
    const QColor thickRing = argbColor(kChosenRing);
    for (int i = 0; i < int(colors_.size()); ++i) {
        const QRectF rect = QRectF(swatchRect(i));
        const double chosen = chosenness(i);
        const double ringWidth = kThinRing + (kThickRing - kThinRing) * chosen;
        // A soft shadow lifts the pale pastels off a pale page.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 28));
        painter.drawEllipse(rect.translated(0, 1.5));
        painter.setBrush(argbColor(colors_[std::size_t(i)]));
        painter.setPen(QPen(mixed(thinRing, thickRing, chosen), ringWidth));
        painter.drawEllipse(rect.adjusted(ringWidth / 2, ringWidth / 2, -ringWidth / 2, -ringWidth / 2));
        if (chosen_ == i) {
            painter.setOpacity(animation_->currentValue().toDouble());
            const QRect check(rect.center().toPoint() - QPoint(kCheckSize / 2, kCheckSize / 2),
                              QSize(kCheckSize, kCheckSize));
            // The mark stays readable on the deep colours of the dark palette.
            const QColor fill = argbColor(colors_[std::size_t(i)]);
            const bool deep = 0.299 * fill.redF() + 0.587 * fill.greenF() + 0.114 * fill.blueF() < 0.5;
            materialIcon(icons::check, deep ? QColor(Qt::white) : thickRing, kCheckSize)
                .paint(&painter, check);
            painter.setOpacity(1.0);
        }
    }
}

void ColorSwatches::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton ? indexAt(event->position().toPoint()) : -1;
    event->accept();
}

void ColorSwatches::mouseReleaseEvent(QMouseEvent* event) {
    const int index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index >= 0 && index == pressed_) {
        emit colorChosen(colors_[std::size_t(index)]);
    }
    pressed_ = -1;
    event->accept();
}

} // namespace notara
