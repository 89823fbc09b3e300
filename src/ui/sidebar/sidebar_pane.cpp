#include "ui/sidebar/sidebar_pane.h"

#include "strings/accessible_names.h"
#include "ui/format_date.h"
#include "ui/sidebar/filter_menu.h"
#include "ui/sidebar/history_offer.h"
#include "ui/sidebar/note_list_model.h"
#include "ui/sidebar/note_list_view.h"
#include "ui/sidebar/note_tile_delegate.h"
#include "ui/sidebar/search_field.h"
#include "ui/smooth_scroll.h"
#include "ui/theme/font_scaling.h"
#include "ui/theme/style_sheet_update.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_controller.h"
#include "ui/widgets/icons.h"
#include "workspace/notes_home_page_state.h"

#include <QAccessible>
#include <QAction>
#include <QBoxLayout>
#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace notara {

namespace {

// Rows measured per pass through the event loop while a long list is laid out, and the rows the
// list the store opens with shows first: one batch, as the list draws no tile before its last batch.
constexpr int kListBatchRows = 64;
constexpr int kRevealRowsAtLatestMs = 500;

constexpr int kIconSize = 20;
constexpr int kStorageIconSize = 14;
// The pixels of one wheel "line" in the note list; three of them make one notch, about a tile.
constexpr int kListLineStep = 32;

QToolButton* circularButton(const QString& variant, QWidget* parent) {
    auto* button = new QToolButton(parent);
    if (!variant.isEmpty()) {
        button->setProperty("variant", variant);
    }
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(false);
    return button;
}

// A label whose one line is cut with an ellipsis to the room it is given; the whole text stays in
// its tooltip.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;

    void setFullText(const QString& text) {
        full_ = text;
        setToolTip(text);
        elide();
    }
    QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        elide();
    }
    void changeEvent(QEvent* event) override {
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange) {
            elide();
        }
    }

private:
    void elide() { setText(fontMetrics().elidedText(full_, Qt::ElideRight, std::max(0, width()))); }

    QString full_;
};

// Whether `value` is one of the choices the menu would offer; stops at the first active note that
// offers it, so a filter in use usually answers at once.
template <typename Offers> bool offeredByActiveNote(const NotesHomePageState& state, Offers offers) {
    const NoteList& notes = state.notes();
    for (const std::size_t position : state.visibleNotes()) {
        if (!notes[position].isTrashed() && offers(notes[position])) {
            return true;
        }
    }
    return std::any_of(notes.begin(), notes.end(),
                       [&](const Note& note) { return !note.isTrashed() && offers(note); });
}

bool isFolderChoice(const NotesHomePageState& state, const QString& value) {
    return value == kAllFilter ||
           offeredByActiveNote(state, [&](const Note& note) { return note.folder.trimmed() == value; });
}

bool isTagChoice(const NotesHomePageState& state, const QString& value) {
    return value == kAllFilter || offeredByActiveNote(state, [&](const Note& note) {
               return std::any_of(note.tags.begin(), note.tags.end(),
                                  [&](const QString& tag) { return tag.trimmed() == value; });
           });
}

} // namespace

SidebarPane::SidebarPane(NotesHomePageState& state, ThemeController& theme, const Appearance& appearance,
                         QWidget* parent)
    : QWidget(parent), state_(state), theme_(theme) {
    setObjectName(QStringLiteral("sidebar"));
    setAttribute(Qt::WA_StyledBackground);

    // The tiles carry side margins of their own and leave room for the scroll bar at the right; the
    // rows above line up with the cards.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* top = new QVBoxLayout();
    top->setContentsMargins(16, 16, 22, 8);
    top->setSpacing(12);
    top->addWidget(buildHeader());
    top->addWidget(buildStorageLine());
    search_ = new SearchField(this);
    search_->setObjectName(QStringLiteral("searchField"));
    top->addWidget(search_);
    top->addWidget(buildFilterRow());
    layout->addLayout(top);
    auto* bottom = new QVBoxLayout();
    bottom->setContentsMargins(4, 0, 0, 0);
    bottom->addWidget(buildList(appearance));
    layout->addLayout(bottom, 1);
    bindSearchField();

    connect(&state_, &NotesHomePageState::settingsChanged, this, &SidebarPane::applySettings);
    connect(&state_, &NotesHomePageState::pageChanged, this, &SidebarPane::applyPage);
    connect(&state_, &NotesHomePageState::storageChanged, this, &SidebarPane::refreshStorageLine);
    connect(&state_, &NotesHomePageState::syncStatusChanged, this, &SidebarPane::refreshSyncLine);
    connect(&state_, &NotesHomePageState::selectionChanged, this, &SidebarPane::scrollToSelection);
    connect(&state_, &NotesHomePageState::visibleNotesReset, this, [this] {
        // A keystroke in the search field rebuilds the list too; with no filter in use the menus
        // show "all" whatever the notes hold, and nothing needs to be read.
        if (state_.selectedFolder() != shownFolder_ || state_.selectedTag() != shownTag_ || filtering()) {
            refreshMenus();
        }
        refreshEmptyState();
    });
    connect(&state_, &NotesHomePageState::noteChanged, this, [this](std::size_t position, NoteFields fields) {
        // A colour or a mark changes how a tile looks, never how tall it is.
        if (fields & ~(NoteField::colors | NoteField::marks)) {
            const std::optional<int> row = model_->rowOfPosition(position);
            delegate_->noteChanged(position, row ? model_->index(*row) : QModelIndex());
        }
        // An edit can take away the last note of the folder or tag in use.
        if (filtering() && (fields & (NoteField::folder | NoteField::tags | NoteField::trash))) {
            refreshMenus();
        }
    });
    connect(&theme_, &ThemeController::themeChanged, this, &SidebarPane::applyTheme);

    applySettings();
    applyTheme();
    applyPage();
}

SidebarPane::~SidebarPane() = default;

QWidget* SidebarPane::searchField() const {
    return search_;
}

QWidget* SidebarPane::buildHeader() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    title_ = new QLabel(QStringLiteral("Notara"), row);
    title_->setObjectName(QStringLiteral("sidebarTitle"));
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(title_, 1);

    newNoteButton_ = circularButton(QStringLiteral("filled"), row);
    newNoteButton_->setObjectName(QStringLiteral("newNoteButton"));
    storageButton_ = circularButton({}, row);
    storageButton_->setObjectName(QStringLiteral("storageButton"));
    settingsButton_ = circularButton({}, row);
    settingsButton_->setObjectName(QStringLiteral("settingsButton"));
    helpButton_ = circularButton({}, row);
    helpButton_->setObjectName(QStringLiteral("helpButton"));
    for (QToolButton* button : {newNoteButton_, storageButton_, settingsButton_, helpButton_}) {
        layout->addWidget(button);
    }
    connect(newNoteButton_, &QToolButton::clicked, &state_, &NotesHomePageState::createNote);
    connect(storageButton_, &QToolButton::clicked, this, &SidebarPane::storageRequested);
    connect(settingsButton_, &QToolButton::clicked, this, &SidebarPane::settingsRequested);
    connect(helpButton_, &QToolButton::clicked, this, &SidebarPane::helpRequested);
    return row;
}

QWidget* SidebarPane::buildStorageLine() {
    auto* block = new QWidget(this);
    auto* lines = new QVBoxLayout(block);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    auto* row = new QWidget(block);
    row->setObjectName(QStringLiteral("storageLine"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    storageIcon_ = new QLabel(row);
    storagePath_ = new ElidedLabel(row);
    storagePath_->setObjectName(QStringLiteral("storagePath"));
    storagePath_->setProperty("role", QStringLiteral("dim"));
    storagePath_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(storageIcon_);
    layout->addWidget(storagePath_, 1);
    lines->addWidget(row);
    syncLine_ = new ElidedLabel(block);
    syncLine_->setObjectName(QStringLiteral("syncStatusLine"));
    syncLine_->setProperty("role", QStringLiteral("dim"));
    syncLine_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Under the folder's text, past the icon.
    syncLine_->setContentsMargins(kStorageIconSize + 6, 0, 0, 0);
    // Read on Tab by screen readers as one line of its own.
    syncLine_->setFocusPolicy(Qt::TabFocus);
    syncLine_->hide();
    lines->addWidget(syncLine_);
    return block;
}

QWidget* SidebarPane::buildFilterRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    trashButton_ = circularButton({}, row);
    trashButton_->setObjectName(QStringLiteral("trashToggle"));
    folderMenu_ = new FilterMenu(row);
    folderMenu_->setObjectName(QStringLiteral("folderMenu"));
    folderMenu_->setChoicesProvider([this] { return state_.folders(); });
    tagMenu_ = new FilterMenu(row);
    tagMenu_->setObjectName(QStringLiteral("tagMenu"));
    tagMenu_->setChoicesProvider([this] { return state_.tags(); });
    layout->addWidget(trashButton_);
    layout->addWidget(folderMenu_, 1);
    layout->addWidget(tagMenu_, 1);
    connect(trashButton_, &QToolButton::clicked, &state_, &NotesHomePageState::toggleTrash);
    connect(folderMenu_, &FilterMenu::chosen, &state_, &NotesHomePageState::setSelectedFolder);
    connect(tagMenu_, &FilterMenu::chosen, &state_, &NotesHomePageState::setSelectedTag);
    return row;
}

QWidget* SidebarPane::buildList(const Appearance& appearance) {
    listArea_ = new QStackedWidget(this);
    list_ = new NoteListView(listArea_);
    list_->setObjectName(QStringLiteral("noteList"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->verticalScrollBar()->setSingleStep(kListLineStep);
    // The workspace's selection is the only one; Qt's own would draw a second highlight.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setResizeMode(QListView::Adjust);
    // Rows beyond the first screens are measured a batch at a time while the program is idle, so a
    // rebuilt list of 100,000 notes shows at once.
    list_->setLayoutMode(QListView::Batched);
    list_->setBatchSize(kListBatchRows);
    list_->setUniformItemSizes(false);
    list_->setMouseTracking(false);

    model_ = new NoteListModel(state_, this);
    // A long list (the store just opened, a search in it) shows its first screen of tiles before
    // the rest are measured: the rows held back join once the list has been drawn (eventFilter),
    // or after a moment where nothing draws it, in a hidden pane or a minimised window.
    model_->stageLongResets(kListBatchRows);
    revealTimer_ = new QTimer(this);
    revealTimer_->setSingleShot(true);
    revealTimer_->setInterval(kRevealRowsAtLatestMs);
    connect(revealTimer_, &QTimer::timeout, this, &SidebarPane::revealHeldBackRows);
    connect(model_, &NoteListModel::resetStaged, revealTimer_, qOverload<>(&QTimer::start));
    delegate_ = new NoteTileDelegate(theme_, this);
    list_->setModel(model_);
    list_->setItemDelegate(delegate_);
    list_->installEventFilter(this);
    list_->viewport()->installEventFilter(this);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        // Trashed notes are handled in the trash view; tapping one here does nothing.
        if (!state_.isShowingTrash() && index.isValid()) {
            state_.selectNote(model_->noteAt(index.row()).id);
        }
    });
    scroller_ = enableSmoothScrolling(list_, appearance);

    emptyState_ = new HistoryOffer(state_, listArea_);
    listArea_->addWidget(list_);
    listArea_->addWidget(emptyState_);
    return listArea_;
}

void SidebarPane::bindSearchField() {
    search_->setClearButtonEnabled(false);
    // The field places its own icon at its start and begins the text after it.
    searchIcon_ = search_->addAction(QIcon(), QLineEdit::LeadingPosition);
    // Clicking the magnifier starts a search, as clicking the field does.
    connect(searchIcon_, &QAction::triggered, search_, [this] { search_->setFocus(Qt::MouseFocusReason); });
    search_->setText(state_.searchController.text());
    search_->installEventFilter(this);
    // The list follows what the field shows, a syllable still being composed included.
    connect(search_, &SearchField::shownValueEdited, this,
            [this] { state_.searchController.setValue(search_->shownValue()); });
    // A text set from code (a restore of the field, a test) shows in the field.
    connect(&state_.searchController, &TextFieldController::changed, this, [this] {
        search_->showValue(state_.searchController.value());
        markSearchInTiles();
    });
    markSearchInTiles();
    connect(&state_.searchFocusNode, &FocusHandle::focusRequested, this, [this] {
        search_->setFocus(Qt::ShortcutFocusReason);
        search_->selectAll();
    });
    connect(&state_.searchFocusNode, &FocusHandle::unfocusRequested, this, [this] { search_->clearFocus(); });
}

void SidebarPane::markSearchInTiles() {
    // What the field shows, a syllable being composed included, as the list is filtered by it; the
    // trash lists its notes unsearched, so nothing there is marked.
    SearchQuery query =
        state_.isShowingTrash() ? SearchQuery() : SearchQuery::fromField(state_.searchController.value());
    if (!(query == delegate_->searchQuery())) {
        delegate_->setSearchQuery(std::move(query));
        list_->viewport()->update();
    }
}

bool SidebarPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        state_.searchFocusNode.setHasFocus(event->type() == QEvent::FocusIn);
    } else if (watched == search_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)) {
            emit matchStepRequested(modifiers == Qt::NoModifier);
            return true;
        }
    } else if (watched == list_ && event->type() == QEvent::Resize) {
        // A list view lays its rows out again when its height changes, not its width; a tile's height
        // depends on the width, so a row measured at the old width would leave a gap or an overlap.
        const int width = NoteTileDelegate::tileWidth(list_);
        if (width != laidOutTileWidth_) {
            laidOutTileWidth_ = width;
            QTimer::singleShot(0, list_, [this] { list_->doItemsLayout(); });
        }
    } else if (watched == list_->viewport() && event->type() == QEvent::Paint && model_->hasHiddenRows()) {
        // Once the paint under way has reached the screen.
        QTimer::singleShot(0, this, &SidebarPane::revealHeldBackRows);
    } else if (watched == list_ && event->type() == QEvent::KeyPress && !state_.isShowingTrash()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::NoModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            moveSelection(key->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SidebarPane::applySettings() {
    const AppStrings strings = state_.strings();
    const AppSettings& settings = state_.settings();
    // The window's style sheet sizes every widget's text; these two sizes of their own are set the
    // same way so that they win over it.
    const auto fontRule = [&settings](double base, int weight) {
        return QStringLiteral("font-size: %1px; font-weight: %2;")
            .arg(sizedFont(settings, scaledFont(settings, base)).pixelSize())
            .arg(weight);
    };
    title_->setFont(sizedFont(settings, scaledFont(settings, 26), QFont::ExtraBold));
    setStyleSheetIfChanged(*title_, fontRule(26, 800));
    storagePath_->setFont(sizedFont(settings, scaledFont(settings, 12)));
    setStyleSheetIfChanged(*storagePath_, fontRule(12, 400));
    syncLine_->setFont(sizedFont(settings, scaledFont(settings, 12)));
    setStyleSheetIfChanged(*syncLine_, fontRule(12, 400));
    newNoteButton_->setToolTip(strings.newNote());
    storageButton_->setToolTip(strings.storageLocation());
    settingsButton_->setToolTip(strings.settings());
    helpButton_->setToolTip(strings.help());
    trashButton_->setToolTip(strings.trash());
    for (QToolButton* button : {newNoteButton_, storageButton_, settingsButton_, helpButton_, trashButton_}) {
        button->setAccessibleName(button->toolTip());
    }
    search_->setPlaceholderText(strings.search());
    search_->setAccessibleName(strings.search());
    searchIcon_->setText(strings.search());
    list_->setAccessibleName(AccessibleNames(state_.resolvedLanguageCode()).noteList());
    folderMenu_->setLabel(strings.folder());
    folderMenu_->setAllText(strings.all());
    tagMenu_->setLabel(strings.tag());
    tagMenu_->setAllText(strings.all());
    delegate_->setTileText(TileFonts::forSettings(settings), strings.noContent());
    refreshStorageLine();
    refreshMenus();
    refreshEmptyState();
}

void SidebarPane::applyTheme() {
    const Theme& theme = theme_.theme();
    newNoteButton_->setIcon(materialIcon(icons::add, theme.color(&ColorScheme::onPrimary), kIconSize));
    const QColor tonal = theme.color(&ColorScheme::onSecondaryContainer);
    storageButton_->setIcon(materialIcon(icons::folderOpen, tonal, kIconSize));
    settingsButton_->setIcon(materialIcon(icons::settings, tonal, kIconSize));
    helpButton_->setIcon(materialIcon(icons::help, tonal, kIconSize));
    trashButton_->setIcon(
        materialIcon(state_.isShowingTrash() ? icons::note : icons::trash, tonal, kIconSize));
    storageIcon_->setPixmap(materialIcon(icons::save, theme.dimText, kStorageIconSize)
                                .pixmap(kStorageIconSize, kStorageIconSize));
    searchIcon_->setIcon(materialIcon(icons::search, theme.color(&ColorScheme::onSurfaceVariant), kIconSize));
    list_->viewport()->update();
}

void SidebarPane::applyPage() {
    // The trashed notes scroll the ordinary way.
    scroller_->setEnabled(!state_.isShowingTrash());
    applyTheme();
    refreshStorageLine();
    refreshMenus();
    refreshEmptyState();
    markSearchInTiles();
}

void SidebarPane::refreshStorageLine() {
    // The folder is kept with "/" joins (C:\Users\me\AppData\Local/Notara on Windows); shown, it
    // reads the way the system writes paths.
    static_cast<ElidedLabel*>(storagePath_)
        ->setFullText(QDir::toNativeSeparators(state_.storageDirectoryPath()));
    refreshSyncLine();
}

void SidebarPane::refreshSyncLine() {
    const std::optional<sync::SyncStatus> status = state_.syncStatus();
    if (!status) {
        syncLine_->hide();
        return;
    }
    const AppStrings strings = state_.strings();
    QString text;
    if (state_.lastSyncFailure()) {
        text = strings.syncFailedStatus();
    } else if (!status->lastSyncAt) {
        text = strings.syncNotYet();
    } else {
        text = strings.syncedAt(formatDate(DateTime::fromMicrosecondsSinceEpoch(*status->lastSyncAt))) +
               QStringLiteral(" · ") +
               (status->everyPcUpToDate ? strings.syncEveryPcUpToDate() : strings.syncWaitingForPcs());
    }
    auto* line = static_cast<ElidedLabel*>(syncLine_);
    line->setFullText(text);
    line->setToolTip(QDir::toNativeSeparators(state_.syncFolder()) + u'\n' + text);
    line->setAccessibleName(strings.syncStatusName());
    line->setAccessibleDescription(text);
    // A change said by screen readers as it happens, without moving the focus.
    if (line->isVisible() && line->property("said").toString() != text) {
        QAccessibleEvent event(line, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
    line->setProperty("said", text);
    line->show();
}

bool SidebarPane::filtering() const {
    return state_.selectedFolder() != kAllFilter || state_.selectedTag() != kAllFilter;
}

void SidebarPane::refreshMenus() {
    shownFolder_ = state_.selectedFolder();
    shownTag_ = state_.selectedTag();
    folderMenu_->setValue(isFolderChoice(state_, shownFolder_) ? shownFolder_ : kAllFilter);
    tagMenu_->setValue(isTagChoice(state_, shownTag_) ? shownTag_ : kAllFilter);
}

void SidebarPane::refreshEmptyState() {
    const AppStrings strings = state_.strings();
    const bool empty = model_->rowCount() == 0;
    // A search that finds nothing may still find the note as it was: the offer to look there.
    const bool searching = !state_.isShowingTrash() && !state_.searchController.text().trimmed().isEmpty();
    if (empty) {
        emptyState_->reset(state_.isShowingTrash() ? strings.emptyTrash() : strings.noNotes(), searching);
    }
    listArea_->setCurrentWidget(empty ? static_cast<QWidget*>(emptyState_) : list_);
}

void SidebarPane::revealHeldBackRows() {
    revealTimer_->stop();
    if (!model_->hasHiddenRows()) {
        return;
    }
    // In one pass: a batched layout draws no tile until its last batch, so the tiles on screen
    // would go blank while the rest are measured.
    list_->setLayoutMode(QListView::SinglePass);
    model_->revealAll();
    list_->doItemsLayout();
    list_->setLayoutMode(QListView::Batched);
}

void SidebarPane::scrollToSelection() {
    const std::optional<QString>& id = state_.selectedNoteId();
    if (!id || state_.isShowingTrash()) {
        return;
    }
    if (const std::optional<int> row = model_->rowOfNote(*id)) {
        list_->scrollTo(model_->index(*row), QAbstractItemView::EnsureVisible);
    }
}

void SidebarPane::moveSelection(int step) {
    const int rows = model_->rowCount();
    if (rows == 0) {
        return;
    }
    const std::optional<QString>& id = state_.selectedNoteId();
    const std::optional<int> current = id ? model_->rowOfNote(*id) : std::nullopt;
    const int target = current ? std::clamp(*current + step, 0, rows - 1) : 0;
    if (current == target) {
        return;
    }
    state_.selectNote(model_->noteAt(target).id);
}

} // namespace notara
