#include "ui/trash/trash_view.h"

#include "ui/theme/font_scaling.h"
#include "ui/theme/theme_controller.h"
#include "ui/trash/trash_card_delegate.h"
#include "ui/trash/trash_list_model.h"
#include "ui/widgets/icons.h"
#include "workspace/notes_home_page_state.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace notara {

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
    list_ = new QListView;
    list_->setObjectName(QStringLiteral("trashList"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->verticalScrollBar()->setSingleStep(24);
    // The keyboard's row is drawn with a ring; there is no selection beside it.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setResizeMode(QListView::Adjust);
    // Every card has the same height, so a list of any length is laid out at once.
    list_->setUniformItemSizes(true);
    list_->setAttribute(Qt::WA_MacShowFocusRect, false);
    model_ = new TrashListModel(state_, this);
    delegate_ = new TrashCardDelegate(theme_, state_.settings(), this);
    list_->setModel(model_);
    list_->setItemDelegate(delegate_);
    list_->installEventFilter(this);
    connect(delegate_, &TrashCardDelegate::restoreClicked, this, &TrashView::restoreRow);
    body_->addWidget(list_);
    column->addWidget(body_, 1);

    // The rows are read only while the trash is shown: entering it reads them (the page changes),
    // so new settings or another theme cost nothing while it is hidden.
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
    list_->setAccessibleName(text.trash());
    delegate_->setRestoreLabel(text.restore());

    const int row = list_->currentIndex().isValid() ? list_->currentIndex().row() : 0;
    model_->refresh();
    const int rows = model_->rowCount();
    emptyButton_->setEnabled(rows > 0);
    body_->setCurrentWidget(rows == 0 ? static_cast<QWidget*>(noNotes_) : list_);
    if (rows > 0) {
        // The keyboard stays about where it was: on the row that took the place of the one it was on.
        list_->setCurrentIndex(model_->index(std::min(row, rows - 1)));
    }
    // Fonts and sizes may have changed with the settings.
    list_->doItemsLayout();
}

void TrashView::restoreRow(const QModelIndex& index) {
    if (index.isValid()) {
        state_.restoreNote(index.data(TrashListModel::NoteIdRole).toString());
    }
}

bool TrashView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool press =
            key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
        if (press && key->modifiers() == Qt::NoModifier) {
            restoreRow(list_->currentIndex());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace notara
