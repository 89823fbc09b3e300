#include "ui/sidebar/history_offer.h"

#include "workspace/notes_home_page_state.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace notara {

namespace {

// More would not fit beside an empty list; the History view of each finds the rest of its text.
constexpr std::size_t kMostFound = 8;

QLabel* centredDimLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setProperty("role", QStringLiteral("dim"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

HistoryOffer::HistoryOffer(NotesHomePageState& state, QWidget* parent) : QWidget(parent), state_(state) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);
    column->addStretch(1);
    empty_ = centredDimLabel("emptyNotes", this);
    column->addWidget(empty_);
    offer_ = new QPushButton(this);
    offer_->setObjectName(QStringLiteral("alsoInHistoryButton"));
    offer_->setProperty("variant", QStringLiteral("outlined"));
    // Enter presses it as Space does, as on Windows.
    offer_->setAutoDefault(true);
    column->addWidget(offer_, 0, Qt::AlignHCenter);
    foundLabel_ = centredDimLabel("foundInHistory", this);
    column->addWidget(foundLabel_);
    found_ = new QVBoxLayout;
    found_->setSpacing(4);
    column->addLayout(found_);
    column->addStretch(2);
    connect(offer_, &QPushButton::clicked, this, &HistoryOffer::lookInHistory);
    reset(QString(), false);
}

void HistoryOffer::clearFound() {
    while (QLayoutItem* item = found_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    foundLabel_->hide();
}

void HistoryOffer::reset(const QString& emptyText, bool offered) {
    empty_->setText(emptyText);
    const QString query = offered ? state_.searchController.text().trimmed() : QString();
    if (query != query_ || !offered) {
        clearFound();
    }
    query_ = query;
    offer_->setText(state_.strings().alsoInHistory());
    offer_->setVisible(offered);
}

void HistoryOffer::lookInHistory() {
    clearFound();
    const AppStrings text = state_.strings();
    const std::vector<QString> ids = state_.notesFoundOnlyInHistory(query_);
    foundLabel_->setText(ids.empty() ? text.notFoundInHistory() : text.foundInHistory());
    foundLabel_->show();
    QPushButton* first = nullptr;
    for (std::size_t i = 0; i < ids.size() && i < kMostFound; ++i) {
        const std::optional<std::size_t> index = state_.notes().indexOf(ids[i]);
        if (!index) {
            continue;
        }
        const Note& note = state_.notes()[*index];
        auto* button = new QPushButton(note.title.isEmpty() ? text.noContent() : note.title, this);
        button->setObjectName(QStringLiteral("historyMatch"));
        button->setProperty("variant", QStringLiteral("text"));
        button->setAutoDefault(true);
        button->setAccessibleName(text.history() + QStringLiteral(": ") + button->text());
        const QString id = ids[i];
        connect(button, &QPushButton::clicked, this, [this, id] { state_.openHistory(id, query_); });
        found_->addWidget(button, 0, Qt::AlignHCenter);
        // Shown now rather than when the layout gets round to it, so that it can take the focus.
        button->show();
        first = first != nullptr ? first : button;
    }
    // The keyboard goes on to what was found, so Enter opens the first note's history.
    if (first != nullptr) {
        first->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace notara
