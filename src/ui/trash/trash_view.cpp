/*
 * Shows the trashed notes as a scrolling column of cards, or a centred label when there are none.
 * The constructor builds the fixed widgets and connects the signals; rebuild then fills in texts,
 * colours and cards, calling applyTheme on the way. The buttons only call the state: the view
 * follows when the state signals back, so no click handler touches the cards directly. Note
 * pointers are used only while a rebuild runs.
 */
#include "ui/trash/trash_view.h"

#include "ui/format_date.h"
#include "ui/theme/font_scaling.h"
#include "ui/theme/theme_controller.h"
#include "ui/widgets/icons.h"
#include "workspace/notes_home_page_state.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace notara {

namespace {

constexpr int kCardSpacing = 12;

} // namespace

TrashView::TrashView(NotesHomePageState& state, ThemeController& theme, QWidget* parent)
    : QWidget(parent), state_(state), theme_(theme) {
    setObjectName(QStringLiteral("trashView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 24, 28, 0);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    title_ = new QLabel;
    title_->setObjectName(QStringLiteral("trashTitle"));
    header->addWidget(title_, 1);
    emptyButton_ = new QPushButton;
    emptyButton_->setObjectName(QStringLiteral("emptyTrashButton"));
    connect(emptyButton_, &QPushButton::clicked, this, [this] { state_.emptyTrash(); });
    header->addWidget(emptyButton_);
    column->addLayout(header);

    help_ = new QLabel;
    help_->setWordWrap(true);
    column->addWidget(help_);
    column->addSpacing(8);

    body_ = new QStackedWidget;
    noNotes_ = new QLabel;
    noNotes_->setAlignment(Qt::AlignCenter);
    noNotes_->setObjectName(QStringLiteral("noTrashNotes"));
    body_->addWidget(noNotes_);
    scroll_ = new QScrollArea;
    // Tab goes from button to button, each scrolled into view; the area itself is no stop.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    cards_ = new QWidget;
    cardsLayout_ = new QVBoxLayout(cards_);
    // The outer column has no bottom margin, so cards scroll right to the window's edge; these 24
    // pixels scroll along with them and leave room after the last card.
    cardsLayout_->setContentsMargins(0, 0, 0, 24);
    cardsLayout_->setSpacing(kCardSpacing);
    scroll_->setWidget(cards_);
    body_->addWidget(scroll_);
    column->addWidget(body_, 1);

    // A card per trashed note is built only while the trash is shown: entering it rebuilds them
    // (the page changes), so new settings or another theme need not build thousands of hidden cards.
    const auto changedWhileShown = [this] {
        if (state_.isShowingTrash()) {
            rebuild();
        }
    };
    connect(&state_, &NotesHomePageState::visibleNotesReset, this, changedWhileShown);
    connect(&state_, &NotesHomePageState::noteChanged, this, changedWhileShown);
    connect(&state_, &NotesHomePageState::pageChanged, this, changedWhileShown);
    connect(&state_, &NotesHomePageState::settingsChanged, this, changedWhileShown);
    connect(&theme_, &ThemeController::themeChanged, this, changedWhileShown);
    // Runs whatever page is shown, so the texts and styles are set before the first signal
    // arrives.
    rebuild();
}

void TrashView::applyTheme() {
    const Theme& theme = theme_.theme();
    const AppSettings& settings = state_.settings();
    // Only the pixel size of this font is used; the weight that takes effect is the 800 in the
    // style sheet.
    QFont titleFont = sizedFont(settings, scaledFont(settings, 28), QFont::ExtraBold);
    title_->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 800;").arg(titleFont.pixelSize()));
    // Dimmed help: white at 72 % on dark, black at 56 % on light.
    const QColor dim = theme.isDark ? withOpacity(Qt::white, 0.72) : withOpacity(Qt::black, 0.56);
    help_->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(dim)));
    // The icon is given its colour when it is made, so a theme change needs a new one.
    emptyButton_->setIcon(
        materialIcon(icons::deleteForever, argbColor(theme.scheme.onSecondaryContainer), 18));
}

void TrashView::rebuild() {
    const AppStrings text = state_.strings();
    applyTheme();
    title_->setText(text.trash());
    emptyButton_->setText(text.empty());
    help_->setText(text.trashHelp());
    noNotes_->setText(text.noTrashNotes());

    // Taking an item out of the layout leaves its widget alive under cards_, so both are deleted,
    // the widget first because it is reached through the item. The closing stretch has no widget,
    // and deleting null does nothing.
    while (QLayoutItem* item = cardsLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const std::vector<const Note*> trashed = state_.trashNotes();
    emptyButton_->setEnabled(!trashed.empty());
    // The cast gives both branches a common pointer type, which QLabel and QScrollArea lack.
    body_->setCurrentWidget(trashed.empty() ? static_cast<QWidget*>(noNotes_) : scroll_);
    const QColor onFilled = argbColor(theme_.theme().scheme.onPrimary);
    for (const Note* note : trashed) {
        auto* card = new QFrame;
        card->setProperty("variant", QStringLiteral("card"));
        card->setObjectName(QStringLiteral("trashCard"));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(18, 14, 14, 14);
        row->setSpacing(12);
        auto* labels = new QVBoxLayout;
        labels->setSpacing(4);
        auto* title = new QLabel(note->title);
        // A label guesses the format by default; as plain text, a title such as "<b>x</b>" shows
        // its tags literally.
        title->setTextFormat(Qt::PlainText);
        title->setStyleSheet(QStringLiteral("font-weight: 700;"));
        labels->addWidget(title);
        // The date is dereferenced unchecked, so every note that trashNotes() gives must have
        // deletedAt set.
        auto* subtitle = new QLabel(text.deletedDate() + u' ' + formatDate(*note->deletedAt) +
                                    QStringLiteral(" · ") + text.daysLeft(state_.daysLeft(*note)));
        subtitle->setProperty("role", QStringLiteral("dim"));
        labels->addWidget(subtitle);
        row->addLayout(labels, 1);
        auto* restore = new QPushButton(materialIcon(icons::restore, onFilled, 18), text.restore());
        restore->setProperty("variant", QStringLiteral("filled"));
        restore->setObjectName(QStringLiteral("restoreButton"));
        // The click handler keeps its own copy of the id, so it does not depend on the note
        // pointer staying valid.
        const QString id = note->id;
        connect(restore, &QPushButton::clicked, this, [this, id] { state_.restoreNote(id); });
        row->addWidget(restore);
        cardsLayout_->addWidget(card);
    }
    // Takes up the spare height, so a few cards stay at the top instead of spreading over the
    // area.
    cardsLayout_->addStretch(1);
}

} // namespace notara
