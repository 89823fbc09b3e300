/*
 * Runs the note editor: a stack whose first page offers a button to create a note and whose second
 * is one scrolling column with the selected note. What the user does goes out to
 * NotesHomePageState, and its signals come back through showSelection, refreshNote, refreshStatus
 * and refreshConflictMark, which read the selected note afresh. The text fields instead follow
 * their controllers, so typing does not rebuild the page. Settings lead on to the theme and the
 * theme to the note, since icon sizes hang on the text size and the note's colour on the theme.
 * Both pages must be built before a refresh runs.
 */
#include "ui/editor/editor_pane.h"

#include "ui/format_date.h"

#include "strings/accessible_names.h"
#include "ui/editor/body_edit.h"
#include "ui/editor/checklist_view.h"
#include "ui/editor/color_swatches.h"
#include "ui/editor/editor_buttons.h"
#include "ui/editor/search_marks.h"
#include "ui/smooth_scroll.h"
#include "ui/theme/font_scaling.h"
#include "ui/theme/theme.h"
#include "ui/theme/theme_controller.h"
#include "ui/widgets/icons.h"
#include "workspace/notes_home_page_state.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>

#include <QToolButton>
#include <memory>

#include <algorithm>
#include <cmath>
#include <functional>

namespace notara {

namespace {

constexpr int kIconSize = 20;
constexpr int kFieldIconSize = 18;
// Pixels from the field's left edge to its icon. Both applyTheme and eventFilter place the icon
// with it, so the two must go on using the same value.
constexpr int kFieldIconInset = 12;
constexpr int kFieldIconGap = 8;
constexpr double kTitleFontBase = 30;
constexpr double kHeadingFontBase = 15;
// The note's colour over the page: stronger in the dark theme, where pastels fade into the dark.
constexpr double kDarkNoteOpacity = 0.42;
constexpr double kLightNoteOpacity = 0.34;
constexpr std::uint32_t kFailedStatusLight = 0xFF9B1C31;
constexpr std::uint32_t kTickedTextLight = 0xFF9E9E9E;

// Black or white at an opacity: the dimmed texts of the two themes.
QColor ink(bool dark, double opacity) {
    return withOpacity(dark ? QColor(Qt::white) : QColor(Qt::black), opacity);
}

// Qt matches style sheet rules on a dynamic property when a widget is polished, so after
// setProperty the old look would stay until the style is taken off and put on again.
void repolish(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

// A field that shows its controller and reports only what the user typed: a text set from code (a
// note loaded, an automatic title cleared on focus) lands in the field without calling `edited`.
void bindField(QLineEdit* field, TextFieldController& controller,
               std::function<void(const QString&)> edited) {
    // The signal below tells only of later changes, so the text the controller already holds is
    // put in by hand.
    field->setText(controller.text());
    QObject::connect(field, &QLineEdit::textEdited, field,
                     [field, &controller, edited = std::move(edited)](const QString& text) {
                         // The controller takes the text before `edited` runs, so the handler
                         // finds the two in step. If this sets off `changed`, the comparison in
                         // the slot below finds equal texts and leaves the field, and with it the
                         // user's cursor, alone.
                         controller.setValue(TextEditingValue{
                             text, TextSelection::collapsed(field->cursorPosition()), TextRange{}});
                         edited(text);
                     });
    QObject::connect(&controller, &TextFieldController::changed, field, [field, &controller] {
        // Equal texts end here, so a change of the controller's selection alone does not move the
        // field's cursor.
        if (controller.text() != field->text()) {
            field->setText(controller.text());
            // A text that came with a selection (another PC's title, the cursor kept where it was
            // in the words around it) shows it; any other text leaves the cursor at its end.
            const TextSelection selection = controller.value().selection;
            // Measured after setText, on what the field really holds, so that a selection reaching
            // past the end is ignored.
            const int length = int(field->text().size());
            if (selection.isValid() && selection.base <= length && selection.extent <= length) {
                if (selection.isCollapsed()) {
                    field->setCursorPosition(selection.extent);
                } else {
                    // The length is negative when the selection runs backwards: base 7 and extent
                    // 3 give -4, which selects units 3 to 7 and leaves the cursor at 3, the end
                    // the user was moving.
                    field->setSelection(selection.base, selection.extent - selection.base);
                }
            }
        }
    });
}

// The label starts empty; applySettings fills in the words, so that a change of language reaches
// them too.
QLabel* caption(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setProperty("role", QStringLiteral("dim"));
    return label;
}

} // namespace

// The scrolling column's background: the note's colour laid over the page.
class NoteSurface : public QWidget {
public:
    using QWidget::QWidget;

    // refreshNote sets the colour on each run, also when only a mark or a checklist item changed;
    // an equal colour costs no repaint.
    void setColor(const QColor& color) {
        if (color != color_) {
            color_ = color;
            update();
        }
    }
    const QColor& color() const { return color_; }

protected:
    void paintEvent(QPaintEvent* event) override { QPainter(this).fillRect(event->rect(), color_); }

private:
    QColor color_;
};

// The state and the theme controller are kept by reference and must outlive the pane. The order
// matters: bindTextFields needs the fields buildNotePage makes, and the refreshes at the end use
// widgets of both pages without checking for null.
EditorPane::EditorPane(NotesHomePageState& state, ThemeController& theme, const Appearance& appearance,
                       QWidget* parent)
    : QWidget(parent), state_(state), theme_(theme) {
    setObjectName(QStringLiteral("editorPane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    // The order of these two calls fixes the page numbers showSelection uses: 0 for the empty
    // page, 1 for the note.
    stack_->addWidget(buildEmptyPage());
    stack_->addWidget(buildNotePage(appearance));
    layout->addWidget(stack_);
    bindTextFields();

    connect(&state_, &NotesHomePageState::selectionChanged, this, &EditorPane::showSelection);
    // A restore replaces the notes, possibly keeping the selected id.
    connect(&state_, &NotesHomePageState::notesReplaced, this, &EditorPane::showSelection);
    connect(&state_, &NotesHomePageState::noteChanged, this, [this](std::size_t index, NoteFields fields) {
        // A change to another note must not touch the pane, so the note at the reported index has
        // to be the selected one; the index is held against the list's size before it is used.
        const auto& selected = state_.selectedNoteId();
        if (!selected || index >= state_.notes().size() || state_.notes()[index].id != *selected) {
            return;
        }
        // The text fields follow their controllers; a keystroke only moves the change time.
        if (fields & (NoteField::colors | NoteField::marks | NoteField::checklist | NoteField::trash)) {
            // The change came while the note was on show, so the swatches may animate to it; the
            // other callers of refreshNote pass false.
            refreshNote(true);
        } else {
            refreshStatus();
        }
    });
    connect(&state_, &NotesHomePageState::saveStatusChanged, this, &EditorPane::refreshStatus);
    connect(&state_, &NotesHomePageState::syncConflictsChanged, this, &EditorPane::refreshConflictMark);
    // A click on a mark or a swatch lands on the scrolling column, which would keep the focus; the
    // field the user typed in before gets it back (returnFocusAfterClick).
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (now == scroll_ && old != nullptr) {
            // A null `old` means that no widget of the application had the focus before, and then
            // the field remembered earlier is kept.
            focusBeforeClick_ = old;
        }
    });
    connect(&state_, &NotesHomePageState::settingsChanged, this, &EditorPane::applySettings);
    connect(&theme_, &ThemeController::themeChanged, this, &EditorPane::applyTheme);

    applyTheme();
    applySettings();
    // A note may have been selected before the signals were connected, so the right page is chosen
    // here once.
    showSelection();
}

// With this pane as its context, the connection would last until QObject's destructor, which runs
// after QWidget's. By then the members its lambda uses, scroll_ and focusBeforeClick_, are gone,
// hence the explicit disconnect first.
EditorPane::~EditorPane() {
    // QWidget's destructor still moves the focus away, after this pane's own part is gone.
    disconnect(focusWatch_);
}

// The button gets its text from applySettings and its icon from applyTheme; here it has neither.
QWidget* EditorPane::buildEmptyPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    createFirst_ = new QPushButton(page);
    createFirst_->setObjectName(QStringLiteral("createFirstNote"));
    createFirst_->setProperty("variant", QStringLiteral("filled"));
    createFirst_->setIconSize(QSize(kIconSize, kIconSize));
    createFirst_->setCursor(Qt::PointingHandCursor);
    layout->addWidget(createFirst_, 0, Qt::AlignCenter);
    connect(createFirst_, &QPushButton::clicked, this, [this] { state_.createNote(); });
    return page;
}

// Widgets appear from top to bottom in the order they are added to the column. The rows' builders
// take surface_ as parent, so it has to exist before the first of them is called.
QWidget* EditorPane::buildNotePage(const Appearance& appearance) {
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("editorScroll"));
    // The column takes the width of the visible area, so with no horizontal bar its contents still
    // fit themselves to the window; only its height can outgrow the area.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not a stop of the Tab chain: it has nothing to say, and every control in it is one.
    scroll_->setFocusPolicy(Qt::ClickFocus);
    // Made without a parent: setWidget at the end of this method hands it to the scroll area,
    // which then owns it and everything in it.
    surface_ = new NoteSurface();
    surface_->setObjectName(QStringLiteral("noteSurface"));
    auto* column = new QVBoxLayout(surface_);
    column->setContentsMargins(28, 20, 28, 28);
    column->setSpacing(16);

    column->addWidget(buildMarksRow());
    column->addWidget(buildConflictRow());

    title_ = new QLineEdit(surface_);
    const QString titleName = QStringLiteral("note-title");
    title_->setObjectName(titleName);
    title_->setProperty("variant", QStringLiteral("plain"));
    title_->setFrame(false);
    column->addWidget(title_);

    column->addWidget(buildFieldsRow());

    swatches_ = new ColorSwatches(surface_);
    // A note has one colour for each theme, and the swatches show the one in force, so the choice
    // is passed on together with the theme it was made in.
    connect(swatches_, &ColorSwatches::colorChosen, this, [this](qint64 color) {
        state_.colorChosen(color, theme_.isDark());
        returnFocusAfterClick();
    });
    column->addWidget(swatches_);

    column->addWidget(buildFormatRow());

    body_ = new BodyEdit(state_.bodyController, state_.bodyFocusNode, surface_);
    const QString bodyName = QStringLiteral("note-body");
    body_->setObjectName(bodyName);
    connect(body_, &BodyEdit::edited, this, [this](const BodyChange& change) { state_.bodyEdited(change); });
    connect(body_, &BodyEdit::undoRequested, this, [this] { state_.undoBodyEdit(); });
    connect(body_, &BodyEdit::redoRequested, this, [this] { state_.redoBodyEdit(); });
    connect(body_, &BodyEdit::styleShortcut, this,
            [this](NoteStyle style) { state_.toggleBodyStyle(style); });
    // The history belongs to the state, so the body gets a function to ask rather than a value
    // that would go stale with the next edit: true asks about undo, false about redo.
    body_->setHistoryAvailability(
        [this](bool undo) { return undo ? state_.canUndoBodyEdit() : state_.canRedoBodyEdit(); });
    connect(body_, &QTextEdit::cursorPositionChanged, this, &EditorPane::keepCursorInView);
    // Lets eventFilter see when an input method composes in the body and when the body loses the
    // focus.
    body_->installEventFilter(this);
    column->addWidget(body_);

    addItem_ = new FormatButton(icons::checklist, surface_);
    addItem_->setObjectName(QStringLiteral("addChecklistItem"));
    connect(addItem_, &QPushButton::clicked, this, [this] {
        state_.addChecklistItem();
        // The row is looked up at once, so this counts on the state reporting the checklist
        // change, and refreshNote making the row, before addChecklistItem returns. Without a row
        // the focus stays where it is.
        focusNewestChecklistItem();
    });
    column->addWidget(addItem_, 0, Qt::AlignLeft);

    checklistHeading_ = new QLabel(surface_);
    checklistHeading_->setObjectName(QStringLiteral("checklistHeading"));
    column->addWidget(checklistHeading_);
    checklist_ = new ChecklistView(surface_);
    // Text and tick arrive as separate signals, and each handler passes std::nullopt for the half
    // it has no news of.
    connect(checklist_, &ChecklistView::textEdited, this, [this](const QString& id, const QString& text) {
        state_.updateChecklistItem(id, text, std::nullopt);
    });
    connect(checklist_, &ChecklistView::checkedChanged, this, [this](const QString& id, bool checked) {
        state_.updateChecklistItem(id, std::nullopt, checked);
    });
    connect(checklist_, &ChecklistView::removeRequested, this,
            [this](const QString& id) { state_.deleteChecklistItem(id); });
    connect(checklist_, &ChecklistView::moveRequested, this,
            [this](int from, int to) { state_.reorderChecklistItem(from, to); });
    connect(checklist_, &ChecklistView::dragStarted, this,
            [this](int index) { state_.handleChecklistReorderStart(index); });
    column->addWidget(checklist_);

    status_ = new QLabel(surface_);
    status_->setObjectName(QStringLiteral("editorStatus"));
    column->addWidget(status_);
    // Takes up the height left over when the column is shorter than the window, so that the
    // widgets stay together at the top.
    column->addStretch(1);

    scroll_->setWidget(surface_);
    enableSmoothScrolling(scroll_, appearance);
    // Comes last because it is given title_ and body_, which must exist by now.
    marks_ = new SearchMarks(state_, theme_, title_, body_, this);
    return scroll_;
}

QWidget* EditorPane::buildMarksRow() {
    auto* row = new QWidget(surface_);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    pin_ = new EditorActionButton(icons::pin, row);
    pin_->setObjectName(QStringLiteral("pinButton"));
    favorite_ = new EditorActionButton(icons::star, row);
    favorite_->setObjectName(QStringLiteral("favoriteButton"));
    history_ = new QToolButton(row);
    history_->setObjectName(QStringLiteral("historyButton"));
    delete_ = new QToolButton(row);
    delete_->setObjectName(QStringLiteral("deleteNoteButton"));
    for (QToolButton* button : {history_, delete_}) {
        button->setProperty("variant", QStringLiteral("plain"));
        button->setIconSize(QSize(kIconSize, kIconSize));
        button->setCursor(Qt::PointingHandCursor);
    }
    layout->addWidget(pin_);
    layout->addWidget(favorite_);
    // Pushes the history and delete buttons to the far end of the row, away from the two marks.
    layout->addStretch(1);
    layout->addWidget(history_);
    layout->addWidget(delete_);
    connect(history_, &QToolButton::clicked, this, [this] { state_.openHistory(); });
    connect(pin_, &QPushButton::clicked, this, [this] {
        state_.togglePinned();
        returnFocusAfterClick();
    });
    connect(favorite_, &QPushButton::clicked, this, [this] {
        state_.toggleFavorite();
        returnFocusAfterClick();
    });
    connect(delete_, &QToolButton::clicked, this, [this] { state_.deleteSelectedNote(); });
    return row;
}

// Built once and hidden; from then on refreshConflictMark shows or hides the row as a whole, so
// its parts need no handling of their own.
QWidget* EditorPane::buildConflictRow() {
    conflictRow_ = new QWidget(surface_);
    conflictRow_->setObjectName(QStringLiteral("syncConflictRow"));
    auto* layout = new QHBoxLayout(conflictRow_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    conflictIcon_ = new QLabel(conflictRow_);
    conflictText_ = new QLabel(conflictRow_);
    conflictText_->setObjectName(QStringLiteral("syncConflictText"));
    conflictText_->setTextFormat(Qt::PlainText);
    compare_ = new QPushButton(conflictRow_);
    compare_->setObjectName(QStringLiteral("compareButton"));
    compare_->setProperty("variant", QStringLiteral("outlined"));
    compare_->setAutoDefault(false);
    compare_->setCursor(Qt::PointingHandCursor);
    layout->addWidget(conflictIcon_);
    layout->addWidget(conflictText_);
    layout->addWidget(compare_);
    layout->addStretch(1);
    connect(compare_, &QPushButton::clicked, this, [this] { state_.openSyncComparison(); });
    conflictRow_->hide();
    return conflictRow_;
}

void EditorPane::refreshConflictMark() {
    const Note* note = state_.selectedNote();
    const bool marked = note != nullptr && state_.hasSyncConflict(note->id);
    if (marked == conflictRow_->isVisible()) {
        return;
    }
    // The button goes with the mark; the keys it held go to the note's text rather than nowhere.
    const bool hadFocus = !marked && compare_->hasFocus();
    // Whether the button had the focus is asked before this line, since Qt takes the focus off a
    // widget that is being hidden and the answer afterwards would be no.
    conflictRow_->setVisible(marked);
    if (hadFocus) {
        body_->setFocus(Qt::OtherFocusReason);
    }
}

QWidget* EditorPane::buildFieldsRow() {
    auto* row = new QWidget(surface_);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Takes the member pointers by reference and fills them in, so one helper builds both columns.
    // The equal stretch of 1 splits the row's width evenly.
    const auto field = [row, layout](QLabel*& label, QLineEdit*& edit, const char* name) {
        auto* column = new QVBoxLayout();
        column->setSpacing(4);
        label = caption(row);
        edit = new QLineEdit(row);
        edit->setObjectName(QString::fromLatin1(name));
        column->addWidget(label);
        column->addWidget(edit);
        layout->addLayout(column, 1);
    };
    field(folderCaption_, folder_, "note-folder");
    field(tagsCaption_, tags_, "note-tags");
    // The icons sit inside the fields' start, drawn over them, and the text begins after them.
    for (QLineEdit* edit : {folder_, tags_}) {
        // The field is the icon's parent, so the icon moves with it; applyTheme also relies on
        // this to get from the icon back to its field.
        auto* icon = new QLabel(edit);
        // A click on the icon reaches the field under it and puts the cursor there.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        edit->installEventFilter(this);
        (edit == folder_ ? folderIcon_ : tagsIcon_) = icon;
    }
    return row;
}

QWidget* EditorPane::buildFormatRow() {
    auto* row = new QWidget(surface_);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    const auto button = [this, row, layout](FormatButton*& target, const QString& icon, const char* name,
                                            NoteStyle style) {
        target = new FormatButton(icon, row);
        target->setObjectName(QString::fromLatin1(name));
        layout->addWidget(target);
        // The style is captured by value, because the connection lives on long after this helper's
        // arguments are gone.
        connect(target, &QPushButton::clicked, this, [this, style] { state_.toggleBodyStyle(style); });
    };
    button(italic_, icons::italic, "formatItalic", NoteStyle::italic);
    button(underline_, icons::underline, "formatUnderline", NoteStyle::underline);
    button(highlight_, icons::highlight, "formatHighlight", NoteStyle::highlight);
    button(large_, icons::textSize, "formatLarge", NoteStyle::large);
    layout->addStretch(1);
    return row;
}

// Focus travels both ways for the title: the state asks for it or gives it up through
// titleFocusNode, and eventFilter reports to the same node what really happened, including a click
// by the user.
void EditorPane::bindTextFields() {
    bindField(title_, state_.titleController, [this](const QString& text) { state_.titleEdited(text); });
    bindField(folder_, state_.folderController, [this](const QString& text) { state_.folderEdited(text); });
    bindField(tags_, state_.tagsController, [this](const QString& text) { state_.tagsEdited(text); });
    title_->installEventFilter(this);
    connect(&state_.titleFocusNode, &FocusHandle::focusRequested, this,
            [this] { title_->setFocus(Qt::OtherFocusReason); });
    connect(&state_.titleFocusNode, &FocusHandle::unfocusRequested, this, [this] { title_->clearFocus(); });
}

// Only watches: each event goes on to the base class, whose answer is returned, so the fields
// still handle their input themselves.
bool EditorPane::eventFilter(QObject* watched, QEvent* event) {
    // Whether an input method composes in one of the note's fields: a sync round leaves the note
    // alone meanwhile, since a text replaced under a syllable being composed would lose it.
    if (watched == title_ || watched == folder_ || watched == tags_ || watched == body_) {
        if (event->type() == QEvent::InputMethod) {
            // A half-typed syllable arrives as preedit text and turns composing on; the event that
            // commits it carries an empty preedit and turns it off again.
            state_.setComposing(!static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty());
        } else if (event->type() == QEvent::FocusOut) {
            // Leaving a field ends composing even if no last input method event comes, as
            // otherwise the state would go on believing that a syllable is open.
            state_.setComposing(false);
        }
    }
    if (watched == title_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        state_.titleFocusNode.setHasFocus(event->type() == QEvent::FocusIn);
    } else if ((watched == folder_ || watched == tags_) && event->type() == QEvent::Resize) {
        auto* edit = static_cast<QLineEdit*>(watched);
        QLabel* icon = edit == folder_ ? folderIcon_ : tagsIcon_;
        // Centres the icon on the field's new height: a field of 40 pixels with an icon of 18 puts
        // it at (40 - 18) / 2 = 11.
        icon->move(kFieldIconInset, (edit->height() - icon->height()) / 2);
    }
    return QWidget::eventFilter(watched, event);
}

// Takes the last item of the note as the new one, so it holds only while new items are added at
// the end of the list.
void EditorPane::focusNewestChecklistItem() {
    const Note* note = state_.selectedNote();
    ChecklistRow* row = note == nullptr || note->checklistItems.empty()
                            ? nullptr
                            : checklist_->row(note->checklistItems.back().id);
    if (row == nullptr) {
        return;
    }
    QLineEdit* field = row->field();
    field->setFocus(Qt::OtherFocusReason);
    // The new row has its place once the layouts have run; the area may grow by the row only after
    // that, and the row is brought into view again when it does.
    QTimer::singleShot(0, field, [this, field] { scroll_->ensureWidgetVisible(field); });
    // The slot has to disconnect itself, but its connection is known only once connect() has
    // returned. The shared holder is captured empty and filled afterwards, so the slot finds the
    // handle in it when it runs.
    auto grown = std::make_shared<QMetaObject::Connection>();
    *grown = connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, field, [this, field, grown] {
        // Once is enough: if the connection stayed, each later change of the column's height would
        // pull the view back to this row. With the field as context, it also ends when the row is
        // deleted.
        disconnect(*grown);
        scroll_->ensureWidgetVisible(field);
    });
}

// Acts only if the click left the focus on the scrolling column. A button reached with Tab and
// pressed from the keyboard still has the focus itself, and keeps it. A field that is gone or
// hidden by now is passed over.
void EditorPane::returnFocusAfterClick() {
    if (QApplication::focusWidget() == scroll_ && !focusBeforeClick_.isNull() &&
        focusBeforeClick_->isVisible()) {
        focusBeforeClick_->setFocus(Qt::OtherFocusReason);
    }
}

// Runs at construction and on each change of settings, and sets every text again, since the
// language may be what changed.
void EditorPane::applySettings() {
    const AppStrings strings = state_.strings();
    const AccessibleNames names(state_.resolvedLanguageCode());
    const AppSettings& settings = state_.settings();
    title_->setAccessibleName(strings.title());
    body_->setAccessibleName(names.noteBody());
    folder_->setAccessibleName(strings.folder());
    tags_->setAccessibleName(strings.tag());
    swatches_->setAccessibleName(names.noteColor());
    // The names are captured by value: the swatches may call this after the local object here is
    // gone.
    swatches_->setSwatchNames([names](int number, int count) { return names.swatch(number, count); });
    createFirst_->setText(strings.createFirstNote());
    pin_->setText(strings.pinned());
    favorite_->setText(strings.favorite());
    delete_->setToolTip(strings.deleteLabel());
    delete_->setAccessibleName(strings.deleteLabel());
    history_->setToolTip(strings.history() + QStringLiteral(" (Ctrl+H)"));
    history_->setAccessibleName(strings.history());
    conflictText_->setText(strings.changedOnTwoPcs());
    conflictRow_->setAccessibleName(strings.changedOnTwoPcs());
    compare_->setText(strings.compare());
    compare_->setAccessibleName(strings.compare());
    compare_->setAccessibleDescription(strings.compareWithOtherPc());
    compare_->setToolTip(strings.compareWithOtherPc());
    title_->setPlaceholderText(strings.title());
    folderCaption_->setText(strings.folder());
    folder_->setPlaceholderText(strings.folder());
    tagsCaption_->setText(strings.tag());
    tags_->setPlaceholderText(strings.commaSeparated());
    italic_->setText(strings.italic());
    underline_->setText(strings.underline());
    highlight_->setText(strings.highlight());
    large_->setText(strings.largeText());
    body_->setPlaceholderText(strings.bodyHint());
    addItem_->setText(strings.checklist());
    checklistHeading_->setText(strings.checklist());
    checklist_->setTexts(strings.checklistHint(), strings.deleteLabel());
    body_->setBaseFontSize(int(std::lround(appFontSize(settings))));
    // The fields' icons grow with the text size.
    applyTheme();
    refreshNote(false);
}

// The selectors match object names and properties set elsewhere in the code, such as note-title,
// note-body and checklistHeading. Renaming a widget there without changing its rule here silently
// drops its style.
QString editorStyleSheet(const Theme& theme, const AppSettings& settings) {
    const bool dark = theme.isDark;
    const QColor surface = theme.color(&ColorScheme::surface);
    // Style sheets here give sizes in whole pixels, so each size goes through sizedFont and
    // follows the user's text size setting.
    const int bodySize = sizedFont(settings, appFontSize(settings)).pixelSize();
    const int titleSize = sizedFont(settings, scaledFont(settings, kTitleFontBase)).pixelSize();
    const int headingSize = sizedFont(settings, scaledFont(settings, kHeadingFontBase)).pixelSize();
    QString sheet;
    const auto add = [&sheet](const QString& rule) { sheet += rule + u'\n'; };
    add(QStringLiteral("QLineEdit#note-title { font-size: %1px; font-weight: 800; }").arg(titleSize));
    // The background lets part of the note's colour through, and more of it in the dark theme, at
    // 0.72 against 0.82.
    add(QStringLiteral("QTextEdit#note-body { background: %1; border-radius: 16px; padding: 10px 14px; "
                       "font-size: %2px; }")
            .arg(cssColor(withOpacity(surface, dark ? 0.72 : 0.82)))
            .arg(bodySize));
    add(QStringLiteral("QLineEdit[role=\"checklist\"] { background: %1; border-radius: 10px; "
                       "padding: 4px 10px; font-size: %2px; }")
            .arg(cssColor(withOpacity(surface, dark ? 0.56 : 0.74)))
            .arg(bodySize));
    // Has one attribute more than the rule before it and so outranks it: a ticked item changes its
    // text colour and keeps the background and size.
    add(QStringLiteral("QLineEdit[role=\"checklist\"][ticked=\"true\"] { color: %1; }")
            .arg(cssColor(dark ? ink(true, 0.48) : argbColor(kTickedTextLight))));
    add(QStringLiteral("QLabel#checklistHeading { font-size: %1px; font-weight: 800; color: %2; }")
            .arg(headingSize)
            .arg(cssColor(ink(dark, dark ? 0.82 : 0.64))));
    add(QStringLiteral("QLabel#editorStatus { font-weight: 400; color: %1; }")
            .arg(cssColor(ink(dark, dark ? 0.76 : 0.62))));
    // Takes effect through the `failed` property, which refreshStatus sets before it repolishes
    // the label.
    add(QStringLiteral("QLabel#editorStatus[failed=\"true\"] { font-weight: 800; color: %1; }")
            .arg(cssColor(dark ? ink(true, 0.95) : argbColor(kFailedStatusLight))));
    return sheet;
}

// Icons are pictures drawn in a fixed colour, so each is drawn again when the theme changes.
// applySettings calls this as well, because some of them depend on the text size.
void EditorPane::applyTheme() {
    const Theme& theme = theme_.theme();
    const bool dark = theme.isDark;
    const AppSettings& settings = state_.settings();
    const QColor text = theme.text;
    const QColor onPrimary = theme.color(&ColorScheme::onPrimary);
    createFirst_->setIcon(materialIcon(icons::add, onPrimary, kIconSize));
    delete_->setIcon(materialIcon(icons::trash, text, kIconSize));
    history_->setIcon(materialIcon(icons::history, text, kIconSize));
    conflictIcon_->setPixmap(materialIcon(icons::history, theme.color(&ColorScheme::error), kFieldIconSize)
                                 .pixmap(QSize(kFieldIconSize, kFieldIconSize), devicePixelRatioF()));
    compare_->setIcon(materialIcon(icons::history, theme.color(&ColorScheme::primary), kFieldIconSize));
    // The fields' icons grow with the text beside them, as the buttons' icons do.
    const int fieldIcon = std::max(kFieldIconSize, int(std::lround(kFieldIconSize * appFontScale(settings))));
    // The size never falls below 18: a scale of 1.25 gives 22.5, rounded to 23, while 0.8 gives
    // 14.4 and stays at 18.
    const QSize iconSize(fieldIcon, fieldIcon);
    for (QLabel* icon : {folderIcon_, tagsIcon_}) {
        auto* edit = static_cast<QLineEdit*>(icon->parentWidget());
        icon->setFixedSize(iconSize);
        // An icon can change its size without the field being resized, and then eventFilter would
        // not move it, so it is centred here too.
        icon->move(kFieldIconInset, (edit->height() - fieldIcon) / 2);
        // Keeps the text clear of the icon: 23 pixels of icon and a gap of 8 make a margin of 31.
        edit->setTextMargins(fieldIcon + kFieldIconGap, 0, 0, 0);
        icon->setPixmap(
            materialIcon(icon == folderIcon_ ? icons::folder : icons::tag, theme.dimText, fieldIcon)
                .pixmap(iconSize, devicePixelRatioF()));
    }
    const QColor onTonal = theme.color(&ColorScheme::onSecondaryContainer);
    for (FormatButton* button : {italic_, underline_, highlight_, large_, addItem_}) {
        button->setIconColor(onTonal);
    }
    checklist_->setIconColors(ink(dark, dark ? 0.56 : 0.42), text);
    refreshNote(false);
}

void EditorPane::showSelection() {
    const Note* note = state_.selectedNote();
    stack_->setCurrentIndex(note != nullptr ? 1 : 0);
    if (note == nullptr) {
        // With no note on show the id is forgotten, so a note selected next starts at its top even
        // if it is the one shown before.
        shownNoteId_.reset();
        return;
    }
    refreshNote(false);
    // Another note starts at its top; the same note, shown again, stays where the user scrolled it.
    if (shownNoteId_ != note->id) {
        shownNoteId_ = note->id;
        scroll_->verticalScrollBar()->setValue(0);
    }
}

// Brings everything but the text fields in line with the selected note, and does nothing without
// one, so callers need not check first.
void EditorPane::refreshNote(bool animate) {
    const Note* note = state_.selectedNote();
    if (note == nullptr) {
        return;
    }
    const Theme& theme = theme_.theme();
    const bool dark = theme.isDark;
    const std::int64_t color = dark ? note->darkColorValue : note->colorValue;
    surface_->setColor(
        blend(theme.pageBackground, argbColor(color), dark ? kDarkNoteOpacity : kLightNoteOpacity));
    pin_->setOn(note->isPinned);
    favorite_->setOn(note->isFavorite);
    swatches_->setSwatches(dark ? darkPalette(state_.settings()) : lightPalette(state_.settings()), color,
                           animate);
    refreshConflictMark();
    const bool hasItems = !note->checklistItems.empty();
    checklistHeading_->setVisible(hasItems);
    checklist_->setVisible(hasItems);
    // Called for an empty list too, so that rows of the note shown before do not linger in the
    // hidden view.
    checklist_->setItems(note->checklistItems);
    refreshStatus();
}

void EditorPane::refreshStatus() {
    const Note* note = state_.selectedNote();
    if (note == nullptr) {
        return;
    }
    const AppStrings strings = state_.strings();
    const bool succeeded = state_.lastSaveSucceeded();
    status_->setText((succeeded ? strings.autosaved() : strings.saveFailedStatus()) + QStringLiteral(" · ") +
                     formatDate(note->updatedAt));
    // Repolishes only when the outcome flips. The property is unset at first and reads as false,
    // so a first successful save changes nothing, while a first failure sets it to true and
    // restyles the label.
    if (status_->property("failed").toBool() == succeeded) {
        status_->setProperty("failed", !succeeded);
        repolish(status_);
    }
}

// Ends any composition in the focused field before stepping, so the search does not move through a
// text an input method still holds open. Without a match the view stays where it is.
void EditorPane::stepSearchMatch(bool forward) {
    if (!isVisible() || state_.selectedNote() == nullptr) {
        return;
    }
    if (body_->hasFocus()) {
        body_->finishComposition();
    } else if (title_->hasFocus()) {
        marks_->finishTitleComposition();
    }
    const std::optional<SearchMarks::Match> match = marks_->step(forward);
    if (!match) {
        return;
    }
    if (!match->inBody) {
        scroll_->ensureWidgetVisible(title_);
        return;
    }
    // Called directly, since keepCursorInView does nothing while the body lacks the focus, as when
    // the user steps from a search field.
    scrollToBodyCursor();
}

void EditorPane::keepCursorInView() {
    // The cursor also moves when code changes the text, as when another note is loaded; without
    // this check the column would then scroll by itself.
    if (body_->hasFocus()) {
        scrollToBodyCursor();
    }
}

void EditorPane::scrollToBodyCursor() {
    const QRect cursor = body_->cursorRect();
    // cursorRect() is in the coordinates of the body's viewport, whereas the scroll area expects
    // those of its own widget, surface_.
    const QPoint center = body_->viewport()->mapTo(surface_, cursor.center());
    // Leaves two cursor heights free above and below the cursor's centre: a cursor 20 pixels high
    // keeps 40 pixels on either side, so the neighbouring lines stay in sight.
    scroll_->ensureVisible(center.x(), center.y(), 0, cursor.height() * 2);
}

} // namespace notara
