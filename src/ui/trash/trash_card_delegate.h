#pragma once

#include <QStyledItemDelegate>

namespace notara {

class ThemeController;
struct AppSettings;

// Draws a trashed note as a card: its title, when it was deleted and the days left, and a filled
// Restore button, which a click on it presses (restoreClicked). Every card has the same height.
class TrashCardDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    TrashCardDelegate(const ThemeController& theme, const AppSettings& settings, QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The Restore button of the card drawn in `row` (the row's rectangle in the view).
    QRect restoreButtonRect(const QRect& row) const;
    // The texts and fonts changed (language, font, size).
    void setRestoreLabel(const QString& label);

signals:
    void restoreClicked(const QModelIndex& index);

private:
    QFont titleFont() const;
    QFont subtitleFont() const;
    QFont buttonFont() const;

    const ThemeController& theme_;
    const AppSettings& settings_;
    QString restoreLabel_;
};

} // namespace notara
