/*
 * Draws one row of the trash list as a card with a title, a subtitle and a pill-shaped button, and
 * turns a left click released on that button into restoreClicked. Sizing, painting and click
 * handling work out their geometry afresh from the row's rectangle, the current settings and the
 * stored label, so no measurements are kept between calls. restoreButtonRect serves both paint and
 * editorEvent, which keeps the clickable area the same as the drawn one.
 */
#include "ui/trash/trash_card_delegate.h"

#include "ui/theme/font_scaling.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_controller.h"
#include "ui/trash/trash_list_model.h"
#include "ui/widgets/icons.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace notara {

namespace {

// Between cards, and inside a card around its texts and button, as the cards of widgets had it.
constexpr int kCardGap = 12;
constexpr int kPaddingX = 18;
constexpr int kPaddingY = 14;
constexpr int kLineGap = 4;
constexpr int kCardRadius = 16;
constexpr int kIconSize = 18;
constexpr int kButtonPaddingX = 20;
constexpr int kButtonPaddingY = 9;
constexpr int kIconGap = 8;

} // namespace

// Both references are kept, not copied, so the theme controller and the settings must outlive the
// delegate; a change in them shows at the next paint or size query.
TrashCardDelegate::TrashCardDelegate(const ThemeController& theme, const AppSettings& settings,
                                     QObject* parent)
    : QStyledItemDelegate(parent), theme_(theme), settings_(settings) {}

// Only stores the text. The button's width depends on it, so the rows have to be laid out or
// repainted afterwards, as TrashView::rebuild does with doItemsLayout.
void TrashCardDelegate::setRestoreLabel(const QString& label) {
    restoreLabel_ = label;
}

QFont TrashCardDelegate::titleFont() const {
    return sizedFont(settings_, scaledFont(settings_, 15), QFont::Bold);
}

QFont TrashCardDelegate::subtitleFont() const {
    return sizedFont(settings_, scaledFont(settings_, 13));
}

QFont TrashCardDelegate::buttonFont() const {
    return sizedFont(settings_, scaledFont(settings_, 14), QFont::DemiBold);
}

QSize TrashCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const int texts = QFontMetrics(titleFont()).height() + kLineGap + QFontMetrics(subtitleFont()).height();
    const int button = std::max(QFontMetrics(buttonFont()).height(), kIconSize) + 2 * kButtonPaddingY;
    return {option.rect.width(), std::max(texts, button) + 2 * kPaddingY + kCardGap};
}

QRect TrashCardDelegate::restoreButtonRect(const QRect& row) const {
    const QFontMetrics metrics(buttonFont());
    const int width = 2 * kButtonPaddingX + kIconSize + kIconGap + metrics.horizontalAdvance(restoreLabel_);
    const int height = std::max(metrics.height(), kIconSize) + 2 * kButtonPaddingY;
    const QRect card = row.adjusted(0, 0, 0, -kCardGap);
    // QRect::right() is the last pixel inside, hence the + 1. For a card 400 wide at x 0 and a
    // button 120 wide, x is 399 - 14 - 120 + 1 = 266: the button covers 266 to 385 and 14 pixels
    // stay free.
    return {card.right() - 14 - width + 1, card.center().y() - height / 2, width, height};
}

void TrashCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const Theme& theme = theme_.theme();
    const QRect card = option.rect.adjusted(0, 0, 0, -kCardGap);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    QPainterPath shape;
    shape.addRoundedRect(QRectF(card), kCardRadius, kCardRadius);
    painter->fillPath(shape, theme.color(&ColorScheme::surfaceContainerLow));
    // The row the keyboard is on, while the list has the focus: the ring every control shows.
    const bool focused = (option.state & QStyle::State_HasFocus) && (option.state & QStyle::State_Active);
    if (focused) {
        painter->setPen(QPen(theme.color(&ColorScheme::primary), 2));
        painter->drawPath(shape);
    }

    const QRect button = restoreButtonRect(option.rect);
    // The texts end 12 pixels before the button, so a long title is elided instead of running
    // under it.
    const QRect texts(card.left() + kPaddingX, card.top() + kPaddingY,
                      button.left() - 12 - card.left() - kPaddingX, card.height() - 2 * kPaddingY);
    const QFont title = titleFont();
    const QFont subtitle = subtitleFont();
    const int titleHeight = QFontMetrics(title).height();
    const int textsHeight = titleHeight + kLineGap + QFontMetrics(subtitle).height();
    const int top = texts.top() + (texts.height() - textsHeight) / 2;
    painter->setPen(theme.text);
    painter->setFont(title);
    painter->drawText(QRect(texts.left(), top, texts.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(title).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                     texts.width()));
    painter->setPen(theme.dimText);
    painter->setFont(subtitle);
    painter->drawText(QRect(texts.left(), top + titleHeight + kLineGap, texts.width(), texts.height()),
                      Qt::AlignLeft | Qt::AlignTop,
                      QFontMetrics(subtitle).elidedText(index.data(TrashListModel::SubtitleRole).toString(),
                                                        Qt::ElideRight, texts.width()));

    QPainterPath pill;
    pill.addRoundedRect(QRectF(button), button.height() / 2.0, button.height() / 2.0);
    painter->fillPath(pill, theme.color(&ColorScheme::primary));
    const QColor onPrimary = theme.color(&ColorScheme::onPrimary);
    const QRect icon(button.left() + kButtonPaddingX, button.center().y() - kIconSize / 2, kIconSize,
                     kIconSize);
    // materialIcon keeps the icons it has made, so asking again on each paint costs only a lookup.
    materialIcon(icons::restore, onPrimary, kIconSize).paint(painter, icon);
    painter->setPen(onPrimary);
    painter->setFont(buttonFont());
    painter->drawText(QRect(icon.right() + 1 + kIconGap, button.top(),
                            button.right() - icon.right() - kIconGap, button.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, restoreLabel_);
    painter->restore();
}

bool TrashCardDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            restoreButtonRect(option.rect).contains(mouse->position().toPoint())) {
            // The receiver may restore the note at once and so reset the model, so the index is
            // not used after this.
            emit restoreClicked(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace notara
