#include "ui/sidebar/filter_menu.h"

#include "workspace/notes_home_page_state.h"

#include <QFontMetrics>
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
        font.setPixelSize(std::max(1, font.pixelSize() * kLabelScalePercent / 100));
    } else {
        font.setPointSizeF(font.pointSizeF() * kLabelScalePercent / 100.0);
    }
    return font;
}

} // namespace

FilterMenu::FilterMenu(QWidget* parent) : QComboBox(parent) {
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(4);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QVariant data = itemData(index);
        if (!data.isValid()) {
            return;
        }
        value_ = data.toString();
        emit chosen(value_);
    });
}

void FilterMenu::setLabel(const QString& label) {
    label_ = label;
    setAccessibleName(label);
    update();
}

void FilterMenu::setAllText(const QString& text) {
    allText_ = text;
    fill({value_});
}

QString FilterMenu::displayText(const QString& value) const {
    return value == kAllFilter ? allText_ : value;
}

void FilterMenu::setValue(const QString& value) {
    if (value == value_ && count() > 0) {
        return;
    }
    value_ = value;
    fill({value_});
}

void FilterMenu::fill(const QStringList& choices) {
    const QSignalBlocker blocker(this);
    clear();
    for (const QString& choice : choices) {
        addItem(displayText(choice), choice);
    }
    setCurrentIndex(std::max(0, findData(value_)));
    update();
}

void FilterMenu::showPopup() {
    if (provider_) {
        fill(provider_());
    }
    QComboBox::showPopup();
}

QSize FilterMenu::sizeHint() const {
    const QFontMetrics value(font());
    const QFontMetrics label(labelFont(font()));
    return QSize(kPaddingX * 2 + kArrowRoom + value.averageCharWidth() * 8,
                 kPaddingY * 2 + label.height() + value.height());
}

QSize FilterMenu::minimumSizeHint() const {
    return QSize(kPaddingX * 2 + kArrowRoom, sizeHint().height());
}

void FilterMenu::paintEvent(QPaintEvent*) {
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
    const QRect valueRect(inner.left(), labelRect.bottom() + 1, inner.width(),
                          inner.bottom() - labelRect.bottom());
    painter.drawText(valueRect, Qt::AlignLeft | Qt::AlignVCenter,
                     valueMetrics.elidedText(displayText(value_), Qt::ElideRight, inner.width()));
}

} // namespace notara
