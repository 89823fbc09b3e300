#pragma once

#include <QWidget>

class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;

namespace notara {

class NotesHomePageState;
class ThemeController;
class TrashCardDelegate;
class TrashListModel;

// The trash: the trashed notes, most recently deleted first, each with its deletion date, the days
// left before it is removed for good and a button that restores it; and a button that empties the
// trash. The notes are rows of a list drawn as cards, so the trash opens at once however many it
// holds. Tab reaches the list, the arrow keys move through it, and Enter or Space restores the
// note the keyboard is on. The days left are computed when the rows are read.
class TrashView : public QWidget {
    Q_OBJECT

public:
    TrashView(NotesHomePageState& state, ThemeController& theme, QWidget* parent = nullptr);

    QListView* list() const { return list_; }
    TrashCardDelegate* cards() const { return delegate_; }

    // Reads the trashed notes and the texts again (done on every change of the trash while shown).
    void rebuild();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyTheme();
    void restoreRow(const QModelIndex& index);

    NotesHomePageState& state_;
    ThemeController& theme_;
    QLabel* title_ = nullptr;
    QPushButton* emptyButton_ = nullptr;
    QLabel* help_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QLabel* noNotes_ = nullptr;
    QListView* list_ = nullptr;
    TrashListModel* model_ = nullptr;
    TrashCardDelegate* delegate_ = nullptr;
};

} // namespace notara
