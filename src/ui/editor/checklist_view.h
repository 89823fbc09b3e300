#pragma once

#include "model/note.h"

#include <QCheckBox>
#include <QHash>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <cmath>
#include <vector>

class QAbstractScrollArea;
class QLabel;
class QTimer;
class QToolButton;
class QVariantAnimation;

namespace notara {

// The tick box of a checklist item, drawn in the theme's colours whatever the platform's style: an
// outline when off, filled with a tick when on, a ring while it has the focus, all sized to its
// font. The colours come from its palette, which the window's style sheet sets: the outline from
// Text, the fill and the ring from Highlight, the tick from HighlightedText.
class ChecklistCheckBox : public QCheckBox {
    Q_OBJECT

public:
    using QCheckBox::QCheckBox;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // The square of the box within the widget.
    QRect boxRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }
};

// The one-line text of a checklist item. A ticked item is struck through with a line of its own
// (two pixels, thicker than the font's) and drawn dimmed.
class ChecklistField : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

    bool isStruckThrough() const { return struckThrough_; }
    void setStruckThrough(bool struck);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool struckThrough_ = false;
};

// One item: drag handle, check box, text field and remove button.
class ChecklistRow : public QWidget {
    Q_OBJECT

public:
    ChecklistRow(const QString& id, QWidget* parent = nullptr);

    const QString& id() const { return id_; }
    QLabel* handle() const { return handle_; }
    QCheckBox* checkBox() const { return check_; }
    ChecklistField* field() const { return field_; }
    QToolButton* removeButton() const { return remove_; }

    // Shows the item; the field's text is replaced only when it differs, so typing keeps its cursor.
    void showItem(const ChecklistItem& item);

private:
    QString id_;
    QLabel* handle_;
    QCheckBox* check_;
    ChecklistField* field_;
    QToolButton* remove_;
};

// The checklist of the selected note: a column of rows that never scrolls by itself (the pane
// scrolls). Rows are kept per item id, so a row keeps its widgets, focus and cursor when the items
// are edited or reordered. A row is lifted by holding its handle briefly and dropped at a new place.
//
// A checklist may hold thousands of items, and a row is five styled widgets; rows are therefore
// made only for the items in or near the visible part of the pane (and on demand through row()),
// and placed at a fixed pitch without a layout, so showing or editing a long list costs about as
// much as a short one.
class ChecklistView : public QWidget {
    Q_OBJECT

public:
    explicit ChecklistView(QWidget* parent = nullptr);

    // Shows the items in order, reusing the row of every id already shown.
    void setItems(const std::vector<ChecklistItem>& items);
    // Texts of the current language; dimmed colours are the pane's style sheet's.
    void setTexts(const QString& hint, const QString& removeTooltip);
    void setIconColors(const QColor& handle, const QColor& remove);

    // The row of an item, made now if it was not yet; null for an id that is not listed.
    ChecklistRow* row(const QString& id);
    int rowCount() const { return int(items_.size()); }
    // How many rows exist as widgets.
    int madeRowCount() const { return int(rows_.size()); }
    // How long the handle must be held before the row lifts.
    void setHoldDelay(std::chrono::milliseconds delay);
    // The row being dragged, or -1.
    int liftedIndex() const { return lifted_; }
    // The lift's scale animation (tests drive its clock instead of waiting).
    QVariantAnimation* liftAnimation() const { return lift_; }
    // The drawn scale of the lifted row; 1 when nothing is lifted.
    double liftedScale() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr double kLiftedScale = 1.02;

signals:
    void textEdited(const QString& id, const QString& text);
    void checkedChanged(const QString& id, bool checked);
    void removeRequested(const QString& id);
    // A lifted row was dropped at another place; `to` is its index after the move.
    void moveRequested(int from, int to);
    void dragStarted(int index);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    ChecklistRow* makeRow(const QString& id);
    void nameRow(ChecklistRow* row) const;
    // The row of the item at `index`, made and placed when it did not exist.
    ChecklistRow* rowAt(int index);
    // Keeps the keyboard's order of the rows that exist in list order.
    void orderFocusChain(ChecklistRow* made, int index);
    // Makes the rows that the pane shows now, and a few around them.
    void makeVisibleRows();
    // Follows the scrolling of the pane this view sits in.
    void watchScrolling();
    int pitch() const;
    // Where the item at `index` is drawn, counted in rows, with the lifted one at its target place.
    int placeOf(int index) const;
    // Puts every existing row at its place, the lifted one hidden.
    void relayout();
    int indexOfHandle(QObject* handle) const;
    void liftHeld();
    void dragTo(int y);
    void drop();
    void measureRows();

    std::vector<ChecklistItem> items_;
    QHash<QString, int> indexOf_;
    QHash<QString, ChecklistRow*> rows_;
    int rowHeight_ = 0;
    int rowWidthHint_ = 0;
    QString hint_;
    QString removeTooltip_;
    QPixmap handlePixmap_;
    QIcon removeIcon_;
    QPointer<QAbstractScrollArea> scrollArea_;

    QTimer* hold_;
    int heldIndex_ = -1;
    int lifted_ = -1;
    int target_ = -1;
    int grabOffset_ = 0;
    class LiftedProxy* proxy_ = nullptr;
    QVariantAnimation* lift_;
};

} // namespace notara
