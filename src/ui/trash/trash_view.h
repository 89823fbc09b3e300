#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace notara {

class NotesHomePageState;
class ThemeController;

// The trash: the trashed notes, most recently deleted first, each with its deletion date, the days
// left before it is removed for good and a button that restores it; and a button that empties the
// trash. The days left are computed when the view is rebuilt.
class TrashView : public QWidget {
    Q_OBJECT

public:
    TrashView(NotesHomePageState& state, ThemeController& theme, QWidget* parent = nullptr);

    // Rebuilds the cards from the state (done on every change of the trash while shown).
    void rebuild();

private:
    void applyTheme();

    NotesHomePageState& state_;
    ThemeController& theme_;
    QLabel* title_ = nullptr;
    QPushButton* emptyButton_ = nullptr;
    QLabel* help_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QLabel* noNotes_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* cards_ = nullptr;
    QVBoxLayout* cardsLayout_ = nullptr;
    bool dirty_ = true;
};

} // namespace notara
