#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace notara {

class NotesHomePageState;

// What the sidebar shows when a search finds no note: the empty-list line and, while a search is
// in use, "Also in history", which looks through the notes' earlier versions only when pressed
// (reading every version costs more than a keystroke may) and lists the notes found there. Each
// opens that note's History view with the search already in its field.
class HistoryOffer : public QWidget {
    Q_OBJECT

public:
    explicit HistoryOffer(NotesHomePageState& state, QWidget* parent = nullptr);

    // Shows `emptyText`, with the offer when a search is in use; what an earlier press found goes.
    void reset(const QString& emptyText, bool offered);
    QLabel* emptyLabel() const { return empty_; }

private:
    void lookInHistory();
    void clearFound();

    NotesHomePageState& state_;
    QLabel* empty_ = nullptr;
    QPushButton* offer_ = nullptr;
    QLabel* foundLabel_ = nullptr;
    QVBoxLayout* found_ = nullptr;
    QString query_;
};

} // namespace notara
