/*
 * Draws the offered colours as round swatches and turns a click into a toggled signal carrying the
 * colour value, changing nothing itself. The ring and check mark move only once the owner answers
 * with setPalette. Painting, tooltips and the checked state all ask isInPalette, which looks in
 * palette_ afresh, so they agree without any cached flags.
 */
#include "ui/dialogs/palette_grid.h"

#include "ui/theme/theme.h"
#include "ui/widgets/icons.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace notara {

namespace {

constexpr double kInUseRing = 3.0;
constexpr double kOfferedRing = 1.0;
constexpr int kCheckSize = 16;

} // namespace

PaletteGrid::PaletteGrid(std::vector<std::int64_t> offered, QString inUseText, QString addText,
                         QWidget* parent)
    : SwatchGrid(parent), inUseText_(std::move(inUseText)), addText_(std::move(addText)), ring_(Qt::black) {
    setColors(std::move(offered));
    connect(this, &SwatchGrid::swatchClicked, this,
            [this](int index) { emit toggled(colors()[std::size_t(index)]); });
}

void PaletteGrid::setPalette(const std::vector<std::int64_t>& palette) {
    // The comparison includes order, so the same colours rearranged still repaint and announce. An
    // equal list stops here, which lets the owner call this after every change.
    if (palette == palette_) {
        return;
    }
    // Stored before announceStates, because isSwatchChecked reads palette_.
    palette_ = palette;
    update();
    announceStates();
}

void PaletteGrid::setRingColor(const QColor& color) {
    ring_ = color;
    update();
}

bool PaletteGrid::isInPalette(int index) const {
    // The index must name an offered colour; it is not checked here, and -1 would read outside the
    // list.
    return std::find(palette_.begin(), palette_.end(), colors()[std::size_t(index)]) != palette_.end();
}

QString PaletteGrid::toolTipAt(int index) const {
    return isInPalette(index) ? inUseText_ : addText_;
}

QSize PaletteGrid::sizeHint() const {
    // Ten to a line at the dialog's width; the layout asks heightForWidth for the real one.
    const int width = lineWidth(10);
    return QSize(width, heightForWidth(width));
}

QSize PaletteGrid::minimumSizeHint() const {
    // Its height follows its width (heightForWidth); a minimum of one swatch per line would make the
    // scrolling content of the dialog as tall as thirty lines.
    return QSize(kDiameter + 2 * kFocusMargin, kDiameter + 2 * kFocusMargin);
}

bool PaletteGrid::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int index = indexAt(help->pos());
        if (index >= 0) {
            // The swatch's rectangle bounds the tip, so moving to a neighbour ends it and that
            // swatch can show its own text.
            QToolTip::showText(help->globalPos(), toolTipAt(index), this, swatchRect(index));
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

void PaletteGrid::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor offeredRing = withOpacity(Qt::white, 0.8);
    for (int i = 0; i < int(colors().size()); ++i) {
        const QRectF rect = QRectF(swatchRect(i));
        const QColor fill = argbColor(colors()[std::size_t(i)]);
        const bool inUse = isInPalette(i);
        // A soft shadow keeps the pale pastels and their white rings visible on a pale page.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 28));
        painter.drawEllipse(rect.translated(0, 1.5));
        const double ring = inUse ? kInUseRing : kOfferedRing;
        painter.setBrush(fill);
        painter.setPen(QPen(inUse ? ring_ : offeredRing, ring));
        // A pen straddles its outline, so the circle shrinks by half the ring's width: 1.5 for a
        // ring of 3, 0.5 for a ring of 1. Both kinds then fill the same swatch rectangle exactly.
        painter.drawEllipse(rect.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
        if (inUse) {
            const QRect check(rect.center().toPoint() - QPoint(kCheckSize / 2, kCheckSize / 2),
                              QSize(kCheckSize, kCheckSize));
            materialIcon(icons::check, swatchMarkColor(fill, QColor(0x3E, 0x38, 0x38)), kCheckSize)
                .paint(&painter, check);
        }
    }
    paintFocusRing(painter);
}

} // namespace notara
