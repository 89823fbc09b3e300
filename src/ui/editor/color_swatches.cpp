/*
 * Draws a palette as round swatches and moves a thick ring and a check mark to the chosen one.
 * setSwatches turns the given colour into an index, keeps the old index beside the new one and
 * starts or skips the animation. Each animation step requests a repaint, in which paintEvent asks
 * chosenness how far a swatch's ring has changed. A click only emits colorChosen; the mark moves
 * when setSwatches is called again.
 */
#include "ui/editor/color_swatches.h"

#include "ui/theme/theme.h"
#include "ui/widgets/icons.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace notara {

namespace {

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

ColorSwatches::ColorSwatches(QWidget* parent) : SwatchGrid(parent), animation_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("colorSwatches"));
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    animation_->setDuration(kRingAnimationMs);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(this, &SwatchGrid::swatchClicked, this,
            [this](int index) { emit colorChosen(colors()[std::size_t(index)]); });
}

void ColorSwatches::setSwatches(const std::vector<std::int64_t>& colors, std::int64_t chosen, bool animate) {
    std::optional<int> index;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        if (colors[i] == chosen) {
            index = int(i);
            break;
        }
    }
    const bool paletteChanged = colors != this->colors();
    // Nothing new to show, which includes no mark before and after; returning here also lets a
    // running ring animation finish.
    if (!paletteChanged && index == chosen_) {
        return;
    }
    if (paletteChanged) {
        setColors(colors);
    }
    // An index into the old palette means nothing in a new one, so no swatch fades out after a
    // palette change.
    previous_ = paletteChanged ? std::nullopt : chosen_;
    chosen_ = index;
    animation_->stop();
    if (animate && !paletteChanged) {
        animation_->start();
    } else {
        animation_->setCurrentTime(animation_->duration());
    }
    update();
    announceStates();
}

QSize ColorSwatches::sizeHint() const {
    const int width = lineWidth(int(colors().size()));
    return QSize(width, heightForWidth(width));
}

double ColorSwatches::chosenness(int index) const {
    // With the choice moving from 2 to 5 and t at 0.5, swatch 2 gives 1 + (0 - 1) * 0.5 = 0.5 and
    // swatch 5 also gives 0.5, so both rings are 3 pixels wide; the others stay at 0.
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
    for (int i = 0; i < int(colors().size()); ++i) {
        const QRectF rect = QRectF(swatchRect(i));
        const double chosen = chosenness(i);
        const double ringWidth = kThinRing + (kThickRing - kThinRing) * chosen;
        // A soft shadow lifts the pale pastels off a pale page.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 28));
        painter.drawEllipse(rect.translated(0, 1.5));
        painter.setBrush(argbColor(colors()[std::size_t(i)]));
        painter.setPen(QPen(mixed(thinRing, thickRing, chosen), ringWidth));
        // The pen is centred on the outline, so half its width is taken off each side to keep even
        // a thick ring inside the swatch.
        painter.drawEllipse(rect.adjusted(ringWidth / 2, ringWidth / 2, -ringWidth / 2, -ringWidth / 2));
        // Only the new choice draws a mark, faded in; the old one loses its mark at once.
        if (chosen_ == i) {
            painter.setOpacity(animation_->currentValue().toDouble());
            const QRect check(rect.center().toPoint() - QPoint(kCheckSize / 2, kCheckSize / 2),
                              QSize(kCheckSize, kCheckSize));
            // The mark stays readable on the deep colours of the dark palette.
            materialIcon(icons::check, swatchMarkColor(argbColor(colors()[std::size_t(i)]), thickRing),
                         kCheckSize)
                .paint(&painter, check);
            painter.setOpacity(1.0);
        }
    }
    paintFocusRing(painter);
}

} // namespace notara
