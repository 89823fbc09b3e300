/*
 * Draws a combo box as one field with a small caption above the value, and keeps a hidden sibling
 * QLabel for accessibility. Text given to setLabel() goes both to the painting and to that
 * sibling. placeBuddyLabel() runs from the constructor, from setLabel() and after each change of
 * parent, so the sibling follows the field. The size hint and the painting use the same paddings
 * and font metrics and must be changed together.
 */
#include "ui/widgets/labelled_combo_box.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace notara {

namespace {

constexpr int kLabelScalePercent = 80;
constexpr int kPaddingX = 12;
constexpr int kPaddingY = 6;
constexpr int kArrowRoom = 24;

QFont labelFont(QFont font) {
    if (font.pixelSize() > 0) {
        // Integer division rounds down, 14 px giving 11; the floor of 1 keeps a tiny font valid. A
        // font set in points reports a pixel size of -1 and takes the other branch.
        font.setPixelSize(std::max(1, font.pixelSize() * kLabelScalePercent / 100));
    } else {
        font.setPointSizeF(font.pointSizeF() * kLabelScalePercent / 100.0);
    }
    return font;
}

} // namespace

LabelledComboBox::LabelledComboBox(QWidget* parent) : QComboBox(parent) {
    placeBuddyLabel();
}

LabelledComboBox::~LabelledComboBox() {
    // The sibling belongs to the parent widget, not to this field, so it has to be deleted here.
    // If the parent deleted it first, the QPointer is null and nothing happens.
    delete buddyLabel_.data();
}

void LabelledComboBox::setLabel(const QString& label) {
    label_ = label;
    setAccessibleName(label);
    placeBuddyLabel();
    update();
}

bool LabelledComboBox::event(QEvent* event) {
    const bool handled = QComboBox::event(event);
    if (event->type() == QEvent::ParentChange) {
        placeBuddyLabel();
    }
    return handled;
}

void LabelledComboBox::placeBuddyLabel() {
    QWidget* parent = parentWidget();
    if (parent == nullptr) {
        return;
    }
    if (buddyLabel_.isNull()) {
        buddyLabel_ = new QLabel(parent);
        // Hidden explicitly, or it would appear along with its parent.
        buddyLabel_->hide();
        buddyLabel_->setBuddy(this);
    } else if (buddyLabel_->parentWidget() != parent) {
        buddyLabel_->setParent(parent);
        buddyLabel_->hide();
    }
    buddyLabel_->setText(label_);
}

QSize LabelledComboBox::sizeHint() const {
    const QFontMetrics value(font());
    const QFontMetrics label(labelFont(font()));
    return QSize(kPaddingX * 2 + kArrowRoom + value.averageCharWidth() * 8,
                 kPaddingY * 2 + label.height() + value.height());
}

QSize LabelledComboBox::minimumSizeHint() const {
    return QSize(kPaddingX * 2 + kArrowRoom, sizeHint().height());
}

void LabelledComboBox::paintEvent(QPaintEvent*) {
    // The style draws the filled field and its arrow; the label and the value are drawn here, one
    // above the other, which no combo box style does.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);

    const QRect inner = rect().adjusted(kPaddingX, kPaddingY, -(kPaddingX + kArrowRoom), -kPaddingY);
    const QFont small = labelFont(font());
    const QFontMetrics smallMetrics(small);
    QColor dim = palette().color(QPalette::Text);
    dim.setAlphaF(0.7f);
    painter.setFont(small);
    painter.setPen(dim);
    const QRect labelRect(inner.left(), inner.top(), inner.width(), smallMetrics.height());
    painter.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter,
                     smallMetrics.elidedText(label_, Qt::ElideRight, inner.width()));
    const QFontMetrics valueMetrics(font());
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Text));
    // QRect::bottom() is the last row inside, hence the + 1. In a field 44 high with a label 14
    // high, the label takes rows 6 to 19 and the value 20 to 37.
    const QRect valueRect(inner.left(), labelRect.bottom() + 1, inner.width(),
                          inner.bottom() - labelRect.bottom());
    painter.drawText(valueRect, Qt::AlignLeft | Qt::AlignVCenter,
                     valueMetrics.elidedText(shownText(), Qt::ElideRight, inner.width()));
}

} // namespace notara
