/*
 * Shows the kept versions of one note in a searchable list and compares the chosen one with the
 * current note. Notes are loaded on demand and cached by their index in the request, while the
 * list model translates its rows, which a search may thin out, to those indices. A change of the
 * current row or a finished search leads to showChosen, which compares the two notes, draws both
 * sides and sets the buttons. Restoring or clearing is not done here: the dialog records the
 * action in its result and accepts.
 */
#include "ui/dialogs/history_dialog.h"

#include "model/date_time.h"
#include "ui/dialogs/dialog_parts.h"
#include "ui/format_date.h"
#include "ui/theme/theme.h"
#include "workspace/hangul_search.h"
#include "workspace/note_caches.h"
#include "workspace/version_keeper.h"
#include "workspace/version_summary.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTextBlockFormat>
#include <QTextBrowser>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace notara {

namespace {

// The list is narrower when the versions are stacked, which leaves more of a small window to the
// text; resizeEvent switches between the two.
constexpr int kListWidth = 280;
constexpr int kNarrowListWidth = 200;
// Below this width the two versions stand one above the other.
constexpr int kSideBySideWidth = 860;
constexpr int kSearchDelayMs = 150;
// Both scales multiply the pixel size of the view's font: at 16 pixels large text becomes 20 and
// the title 21, rounded from 20.8.
constexpr double kLargeTextScale = 1.25;
constexpr double kTitleScale = 1.3;

QString dateOf(const VersionEntry& entry) {
    return formatDate(DateTime::fromMicrosecondsSinceEpoch(entry.madeAt));
}

QString onOff(bool value, const AppStrings& text) {
    return value ? text.on() : text.off();
}

} // namespace

// Loads the note of one version at its first use and keeps the answer, including an empty one, so
// a version that could not be read is not asked for again. An index past the end or a request
// without a loader also gives an empty note. Callers hold a returned reference across further
// calls, so the container must not move its values when it grows.
const std::optional<Note>& VersionNotes::at(std::size_t index) {
    const auto found = notes_.find(index);
    if (found != notes_.end()) {
        return found->second;
    }
    std::optional<Note> note;
    if (index < request_.versions.size() && request_.noteAt) {
        note = request_.noteAt(request_.versions[index].id);
    }
    return notes_.emplace(index, std::move(note)).first->second;
}

VersionListModel::VersionListModel(VersionNotes& notes, AppStrings strings, QObject* parent)
    : QAbstractListModel(parent), notes_(notes), strings_(std::move(strings)) {}

int VersionListModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: only the invalid root index has rows.
    if (parent.isValid()) {
        return 0;
    }
    return int(shown_ ? shown_->size() : notes_.versions().size());
}

// Turns a list row into an index into the request's versions. The row is not checked here, so
// callers must pass one below rowCount.
std::size_t VersionListModel::versionAt(int row) const {
    return shown_ ? (*shown_)[std::size_t(row)] : std::size_t(row);
}

// The second line of a row, worked out at first use and then cached by version index, so a search
// that changes the rows does not invalidate it. With three versions, 0 is compared with 1 and 1
// with 2, while 2 is called the first version.
QString VersionListModel::summaryOf(std::size_t version) const {
    const auto found = summaries_.find(version);
    if (found != summaries_.end()) {
        return found->second;
    }
    // Each version against the one kept before it, which is the next one in the list.
    QString summary;
    const std::optional<Note>& newer = notes_.at(version);
    // Tested before the position in the list, so an imported version names its source even when it
    // is the oldest one.
    if (notes_.versions()[version].reason == version_reason::kImport && !notes_.importedFrom().isEmpty()) {
        summary = notes_.importedFrom();
    } else if (version + 1 >= notes_.versions().size()) {
        summary = strings_.firstVersion();
    } else if (const std::optional<Note>& older = notes_.at(version + 1); older && newer) {
        summary = versionSummary(compareVersions(*older, *newer), strings_);
        if (summary.isEmpty()) {
            summary = strings_.noChanges();
        }
    }
    return summaries_.emplace(version, summary).first->second;
}

QVariant VersionListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const std::size_t version = versionAt(index.row());
    const QString date = dateOf(notes_.versions()[version]);
    switch (role) {
    case Qt::DisplayRole:
        // The line break gives each row its two lines; the list's uniform row height counts on
        // that. The accessible text uses a comma instead, so it reads as one phrase.
        return date + u'\n' + summaryOf(version);
    case Qt::AccessibleTextRole:
        return date + QStringLiteral(", ") + summaryOf(version);
    default:
        return {};
    }
}

// No value shows all versions, while an empty vector shows none. The reset drops the view's
// current row without a currentChanged signal, so the caller has to choose a row and refresh the
// comparison itself, as applySearch does.
void VersionListModel::setShown(std::optional<std::vector<std::size_t>> shown) {
    beginResetModel();
    shown_ = std::move(shown);
    endResetModel();
}

// The text put on the clipboard: title, body and checklist, with a blank line between the parts. A
// note titled Shop without a body and with milk ticked and eggs open gives Shop, a blank line, [x]
// milk and [ ] eggs.
QString versionPlainText(const Note& note) {
    QString text = note.title;
    if (!note.body.isEmpty()) {
        text += QStringLiteral("\n\n") + note.body;
    }
    if (!note.checklistItems.empty()) {
        text += u'\n';
        for (const ChecklistItem& item : note.checklistItems) {
            text += (item.isChecked ? QStringLiteral("\n[x] ") : QStringLiteral("\n[ ] ")) + item.text;
        }
    }
    return text;
}

namespace {

// One side of the comparison: the older side spells the chosen version (its deleted text marked
// and struck through), the newer the current note (its inserted text marked). Restyled text is
// marked on both. Returns what a screen reader is told of the marks.
QString renderSide(QTextBrowser* view, const NoteDiff& diff, bool older, const DiffMarkColors& colors,
                   const AppStrings& strings) {
    view->clear();
    QTextCursor cursor(view->document());
    // The view's fonts are given in pixels by the style sheet.
    const int basePixels = QFontInfo(view->font()).pixelSize();
    QStringList marked;
    // Lays the colours of a change over a format and notes the passage for the screen reader. It
    // has to run after the text's own styles are set, since its fill and ink replace those of a
    // highlight.
    const auto mark = [&](const DiffSegment& segment, QTextCharFormat& format) {
        format.setProperty(kSegmentKindProperty, int(segment.kind));
        switch (segment.kind) {
        case SegmentKind::same:
            return;
        case SegmentKind::deleted:
            format.setBackground(colors.deletedFill);
            format.setForeground(colors.deletedText);
            format.setFontStrikeOut(true);
            marked.append(strings.removed() + QStringLiteral(": \u201c") + segment.text + u'\u201d');
            return;
        case SegmentKind::inserted:
            format.setBackground(colors.insertedFill);
            format.setForeground(colors.insertedText);
            marked.append(strings.added() + QStringLiteral(": \u201c") + segment.text + u'\u201d');
            return;
        case SegmentKind::restyled:
            format.setBackground(colors.restyledFill);
            format.setForeground(colors.restyledText);
            format.setFontUnderline(true);
            // Set after the underline is switched on, so a restyled passage has a dotted line even
            // where its own style asks for a plain one.
            format.setUnderlineStyle(QTextCharFormat::DotLine);
            marked.append(strings.styleChanged() + QStringLiteral(": \u201c") + segment.text + u'\u201d');
            return;
        }
    };
    // Leaves out what the other side alone contains: deleted text is missing from the newer side
    // and inserted text from the older one, so each side reads as its own whole text.
    const auto shows = [older](const DiffSegment& segment) {
        return segment.kind == SegmentKind::same || segment.kind == SegmentKind::restyled ||
               segment.kind == (older ? SegmentKind::deleted : SegmentKind::inserted);
    };

    QTextCharFormat titleFormat;
    titleFormat.setFontWeight(QFont::ExtraBold);
    titleFormat.setProperty(QTextFormat::FontPixelSize, int(std::lround(basePixels * kTitleScale)));
    for (const DiffSegment& segment : diff.title.segments) {
        if (shows(segment)) {
            QTextCharFormat format = titleFormat;
            mark(segment, format);
            cursor.insertText(segment.text, format);
        }
    }
    // The fresh formats keep the title's weight and size from carrying over into the body's first
    // paragraph.
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    for (const DiffSegment& segment : diff.body.segments) {
        if (!shows(segment)) {
            continue;
        }
        // The styles of this side: the older masks for the version's restyled text.
        const std::vector<StyleMask>& masks =
            older && segment.kind == SegmentKind::restyled ? segment.oldMasks : segment.masks;
        // Cuts the segment into runs of equal style, one format each. Masks are matched to the
        // text by position, and text past the end of the masks counts as unstyled. For abcd with
        // the masks 1, 1, 0 the runs are ab, c and d. The end always lies at least one past the
        // start, so the loop moves on.
        qsizetype start = 0;
        while (start < segment.text.size()) {
            const StyleMask style = std::size_t(start) < masks.size() ? masks[std::size_t(start)] : 0;
            qsizetype end = start + 1;
            while (end < segment.text.size() && std::size_t(end) < masks.size() &&
                   masks[std::size_t(end)] == style) {
                ++end;
            }
            QTextCharFormat format;
            format.setFontItalic((style & styleBit(NoteStyle::italic)) != 0);
            format.setFontUnderline((style & styleBit(NoteStyle::underline)) != 0);
            if ((style & styleBit(NoteStyle::large)) != 0) {
                format.setProperty(QTextFormat::FontPixelSize,
                                   int(std::lround(basePixels * kLargeTextScale)));
            }
            // Fixed colours for both fill and ink, so highlighted text keeps its contrast
            // whichever theme is in force.
            if ((style & styleBit(NoteStyle::highlight)) != 0) {
                format.setBackground(QColor(0xff, 0xf1, 0x76));
                format.setForeground(QColor(0x1f, 0x1b, 0x16));
            }
            mark(segment, format);
            // Line breaks of the body start new paragraphs of the view.
            const QStringList lines = segment.text.mid(start, end - start).split(u'\n');
            // A break is inserted before each piece but the first, so a run that ends in a line
            // break opens the next paragraph and the following run continues there.
            for (qsizetype line = 0; line < lines.size(); ++line) {
                if (line > 0) {
                    cursor.insertBlock();
                }
                cursor.insertText(lines[line], format);
            }
            start = end;
        }
    }
    return marked.join(QStringLiteral("; "));
}

// One checklist change as a line of text. A removed item has only its older text to show, an
// edited one shows both, and the other kinds show the newer text.
QString checklistChangeLine(const ChecklistChange& change, const AppStrings& text) {
    switch (change.kind) {
    case ChecklistChangeKind::added:
        return text.added() + QStringLiteral(": ") + change.newerText;
    case ChecklistChangeKind::removed:
        return text.removed() + QStringLiteral(": ") + change.olderText;
    case ChecklistChangeKind::ticked:
        return text.ticked() + QStringLiteral(": ") + change.newerText;
    case ChecklistChangeKind::unticked:
        return text.unticked() + QStringLiteral(": ") + change.newerText;
    case ChecklistChangeKind::edited:
        return text.edited() + QStringLiteral(": ") + change.olderText + QStringLiteral(" \u2192 ") +
               change.newerText;
    }
    return {};
}

// The fields that changed from the chosen version to the current note, one per line.
QString fieldChanges(const NoteDiff& diff, const AppStrings& text) {
    QStringList lines;
    const QString arrow = QStringLiteral(" \u2192 ");
    // An empty folder name would leave nothing beside the arrow, so a dash stands in for it.
    const auto orDash = [](const QString& value) {
        return value.isEmpty() ? QStringLiteral("\u2014") : value;
    };
    if (diff.folder) {
        lines.append(text.folder() + QStringLiteral(": ") + orDash(diff.folder->older) + arrow +
                     orDash(diff.folder->newer));
    }
    if (diff.tagsChanged()) {
        // Tags share one line, additions first: adding work and removing home gives +work, −home.
        QStringList tags;
        for (const QString& tag : diff.tagsAdded) {
            tags.append(u'+' + tag);
        }
        for (const QString& tag : diff.tagsRemoved) {
            tags.append(QChar(0x2212) + tag);
        }
        lines.append(text.tag() + QStringLiteral(": ") + tags.join(QStringLiteral(", ")));
    }
    // The light and the dark colour share one line, and it only says that the colour changed,
    // without values.
    if (diff.lightColor || diff.darkColor) {
        lines.append(text.color());
    }
    if (diff.pinned) {
        lines.append(text.pinned() + QStringLiteral(": ") + onOff(diff.pinned->older, text) + arrow +
                     onOff(diff.pinned->newer, text));
    }
    if (diff.favorite) {
        lines.append(text.favorite() + QStringLiteral(": ") + onOff(diff.favorite->older, text) + arrow +
                     onOff(diff.favorite->newer, text));
    }
    for (const ChecklistChange& change : diff.checklist) {
        lines.append(text.checklist() + QStringLiteral(" \u00b7 ") + checklistChangeLine(change, text));
    }
    if (diff.checklistReordered) {
        lines.append(text.checklist() + QStringLiteral(" \u00b7 ") + text.reordered());
    }
    // An empty string tells showChosen to hide the label, so the heading does not appear without
    // lines below it.
    if (lines.isEmpty()) {
        return {};
    }
    return text.changedFields() + u'\n' + lines.join(u'\n');
}

QTextBrowser* sideView(const QString& name) {
    auto* view = new QTextBrowser;
    view->setObjectName(name);
    // A click on a link must not make the browser load another page in place of the compared text.
    view->setOpenLinks(false);
    // Read with the keyboard too: the arrows move a cursor through the text, as screen readers expect.
    view->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    // Tab leaves the view instead of being taken by the text, so the keyboard can reach the next
    // control.
    view->setTabChangesFocus(true);
    return view;
}

} // namespace

HistoryDialog::HistoryDialog(const HistoryRequest& request, const Theme* theme, QWidget* parent)
    : QDialog(parent), request_(request), text_(request.languageCode), notes_(request) {
    setObjectName(QStringLiteral("historyDialog"));
    // Without a theme the marks keep the default colours they were declared with, and the list
    // gets no style sheet of its own.
    if (theme != nullptr) {
        marks_.insertedFill = theme->color(&ColorScheme::tertiaryContainer);
        marks_.insertedText = theme->color(&ColorScheme::onTertiaryContainer);
        marks_.deletedFill = theme->color(&ColorScheme::errorContainer);
        marks_.deletedText = theme->color(&ColorScheme::onErrorContainer);
        marks_.restyledFill = theme->color(&ColorScheme::primaryContainer);
        marks_.restyledText = theme->color(&ColorScheme::onPrimaryContainer);
    }
    QVBoxLayout* column = dialog_parts::frame(*this, text_.historyOfTitle(request.current.title));
    // The view is as large as the window allows, not as its content asks.
    column->setSizeConstraint(QLayout::SetDefaultConstraint);
    setMinimumSize(480, 420);
    if (parent != nullptr) {
        // Stays 48 pixels inside the parent, between the minimum size and 1080 by 720. A parent of
        // 1000 by 700 gives 952 by 652, and one of 1400 by 900 gives the full 1080 by 720.
        resize(std::max(480, std::min(1080, parent->width() - 48)),
               std::max(420, std::min(720, parent->height() - 48)));
    } else {
        resize(1000, 680);
    }

    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    auto* left = new QVBoxLayout;
    left->setSpacing(8);
    search_ = new QLineEdit;
    search_->setObjectName(QStringLiteral("historySearch"));
    search_->setPlaceholderText(text_.searchHistory());
    search_->setAccessibleName(text_.searchHistory());
    search_->setClearButtonEnabled(true);
    search_->installEventFilter(this);
    left->addWidget(search_);

    model_ = new VersionListModel(notes_, text_, this);
    list_ = new QListView;
    list_->setObjectName(QStringLiteral("versionList"));
    list_->setAccessibleName(text_.versionList());
    list_->setModel(model_);
    // Every row is two lines of the same font: the list measures one and draws only those in view.
    list_->setUniformItemSizes(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setFixedWidth(kListWidth);
    left->addWidget(list_, 1);
    emptyLabel_ = dialog_parts::bodyLabel(QString(), true);
    emptyLabel_->setObjectName(QStringLiteral("noVersions"));
    emptyLabel_->setMaximumWidth(kListWidth);
    left->addWidget(emptyLabel_);
    row->addLayout(left);

    auto* right = new QVBoxLayout;
    right->setSpacing(8);
    panes_ = new QBoxLayout(QBoxLayout::LeftToRight);
    panes_->setSpacing(12);
    // Builds one captioned view and hands the caption and the view back through the references.
    // The order of the two calls below decides which comes first, at the left or on top.
    const auto side = [this](QLabel*& caption, QTextBrowser*& view, const QString& name,
                             const QString& title) {
        auto* pane = new QVBoxLayout;
        pane->setSpacing(4);
        caption = dialog_parts::bodyLabel(title, true);
        view = sideView(name);
        view->setAccessibleName(title);
        caption->setBuddy(view);
        pane->addWidget(caption);
        pane->addWidget(view, 1);
        panes_->addLayout(pane, 1);
    };
    // Not kept as a member because this caption stays the same, whereas the version's caption
    // later takes the date.
    QLabel* currentCaption = nullptr;
    side(versionCaption_, versionText_, QStringLiteral("versionText"), text_.chosenVersion());
    side(currentCaption, currentText_, QStringLiteral("currentText"), text_.currentNote());
    right->addLayout(panes_, 1);
    fields_ = dialog_parts::bodyLabel(QString());
    fields_->setObjectName(QStringLiteral("fieldChanges"));
    fields_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    right->addWidget(fields_);
    row->addLayout(right, 1);
    column->addLayout(row, 1);
    // Has to come before the first showChosen or applySearch below, which use the buttons and the
    // status label created here.
    buildButtons(column);

    if (theme != nullptr) {
        const QString fill = theme->color(&ColorScheme::secondaryContainer).name();
        const QString ink = theme->color(&ColorScheme::onSecondaryContainer).name();
        setStyleSheet(QStringLiteral("QListView#versionList::item { padding: 6px 10px; border-radius: 12px; }"
                                     "QListView#versionList::item:selected { background: %1; color: %2; }")
                          .arg(fill, ink));
    }

    searchDelay_ = new QTimer(this);
    searchDelay_->setSingleShot(true);
    searchDelay_->setInterval(kSearchDelayMs);
    connect(searchDelay_, &QTimer::timeout, this, &HistoryDialog::applySearch);
    // Each change restarts the single-shot timer, so the versions are searched once typing has
    // paused for 150 milliseconds rather than at every letter.
    connect(search_, &QLineEdit::textChanged, this, [this] { searchDelay_->start(); });
    // Connected only after setModel, because setting a model gives the view a new selection model.
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this, &HistoryDialog::showChosen);

    if (request.search.isEmpty()) {
        if (model_->rowCount() > 0) {
            // The version asked for (another PC's text of a note changed on two PCs), else the newest.
            int row = 0;
            // No search is active here, so a row and a version index are the same number. An id
            // that is not found leaves row 0.
            for (std::size_t i = 0; i < request.versions.size() && !request.chosenVersion.empty(); ++i) {
                if (request.versions[i].id == request.chosenVersion) {
                    row = int(i);
                    break;
                }
            }
            list_->setCurrentIndex(model_->index(row));
        }
        // Called directly as well, since with no versions no row becomes current and no signal
        // would fill the view.
        showChosen();
    } else {
        search_->setText(request.search);
        // Setting the text has just started the delay; the search runs at once instead, so the
        // dialog opens with its results.
        searchDelay_->stop();
        applySearch();
    }
    list_->setFocus();
}

HistoryDialog::~HistoryDialog() = default;

void HistoryDialog::buildButtons(QBoxLayout* column) {
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    clear_ = dialog_parts::button(text_.clearHistory(), "text");
    clear_->setObjectName(QStringLiteral("clearHistoryButton"));
    buttons->addWidget(clear_);
    status_ = dialog_parts::bodyLabel(QString(), true);
    status_->setObjectName(QStringLiteral("historyStatus"));
    buttons->addWidget(status_, 1);
    copy_ = dialog_parts::button(text_.copy(), "outlined");
    copy_->setObjectName(QStringLiteral("copyVersionButton"));
    buttons->addWidget(copy_);
    auto* close = dialog_parts::button(text_.close(), "text");
    close->setObjectName(QStringLiteral("closeButton"));
    buttons->addWidget(close);
    restore_ = dialog_parts::button(text_.restoreVersion(), "filled");
    restore_->setObjectName(QStringLiteral("restoreVersionButton"));
    buttons->addWidget(restore_);
    column->addSpacing(6);
    column->addLayout(buttons);

    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(restore_, &QPushButton::clicked, this, [this] { closeFor(HistoryResult::Action::restore); });
    connect(clear_, &QPushButton::clicked, this, [this] { closeFor(HistoryResult::Action::clear); });
    connect(copy_, &QPushButton::clicked, this, [this] {
        // The choice is checked again at the click, because the version may be missing or
        // unreadable and the note is dereferenced below.
        const std::optional<std::size_t> version = chosenVersion();
        if (!version || !notes_.at(*version)) {
            return;
        }
        QApplication::clipboard()->setText(versionPlainText(*notes_.at(*version)));
        status_->setText(text_.versionCopied());
    });
    // Depends on the versions kept, not on those the search shows: clearing is offered even when
    // nothing was found.
    clear_->setEnabled(!request_.versions.empty());
}

std::optional<std::size_t> HistoryDialog::chosenVersion() const {
    const QModelIndex current = list_->currentIndex();
    if (!current.isValid()) {
        return std::nullopt;
    }
    return model_->versionAt(current.row());
}

// Brings the captions, both texts, the field list and the buttons in line with the current row.
// Three cases count as nothing to compare: no row, a version whose note could not be loaded, and
// an empty list. Restore and copy are then disabled. It also clears the status, so the notice of a
// copy does not stay beside another version.
void HistoryDialog::showChosen() {
    const std::optional<std::size_t> version = chosenVersion();
    const std::optional<Note>* note = version ? &notes_.at(*version) : nullptr;
    const bool readable = note != nullptr && note->has_value();
    restore_->setEnabled(readable);
    copy_->setEnabled(readable);
    status_->clear();
    const bool empty = model_->rowCount() == 0;
    emptyLabel_->setVisible(empty);
    // Tells a note without any kept version from a search that found none.
    emptyLabel_->setText(request_.versions.empty() ? text_.noVersions() : text_.noVersionFound());
    if (!readable) {
        versionCaption_->setText(text_.chosenVersion());
        // Nothing to compare with: the current note alone.
        const NoteDiff same = compareVersions(request_.current, request_.current);
        versionText_->clear();
        renderSide(currentText_, same, false, marks_, text_);
        fields_->clear();
        fields_->hide();
        return;
    }
    const QString date = dateOf(request_.versions[*version]);
    versionCaption_->setText(text_.chosenVersion() + QStringLiteral(" \u00b7 ") + date);
    versionText_->setAccessibleName(text_.chosenVersion() + QStringLiteral(", ") + date);
    // The chosen version is passed as the older note and the current one as the newer, which is
    // the direction the marks and arrows follow. One result serves both sides and the field list.
    const NoteDiff diff = compareVersions(**note, request_.current);
    versionText_->setAccessibleDescription(renderSide(versionText_, diff, true, marks_, text_));
    currentText_->setAccessibleDescription(renderSide(currentText_, diff, false, marks_, text_));
    const QString fields = fieldChanges(diff, text_);
    fields_->setText(fields);
    fields_->setVisible(!fields.isEmpty());
}

// Filters the list by the field's text, including what is still being composed, and then chooses
// the first hit. An empty query brings all versions back. The first search loads each version's
// note; later ones take them from the cache.
void HistoryDialog::applySearch() {
    // The syllable an input method is still composing counts, as in the main search: 하 already
    // finds 한국.
    const SearchQuery query((search_->text() + preedit_).trimmed().toLower(), !preedit_.isEmpty());
    if (query.isEmpty()) {
        model_->setShown(std::nullopt);
    } else {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < request_.versions.size(); ++i) {
            const std::optional<Note>& note = notes_.at(i);
            // A version whose note could not be loaded has no text to search and is left out of
            // the results.
            if (note && query.matches(searchTextOf(*note))) {
                found.push_back(i);
            }
        }
        model_->setShown(std::move(found));
    }
    if (model_->rowCount() > 0) {
        list_->setCurrentIndex(model_->index(0));
    }
    // Needed when nothing was found: the reset gave no signal, and the comparison would go on
    // showing the earlier version.
    showChosen();
}

// Records what the caller is to do and closes the dialog as accepted. Only a restore carries a
// version id; without a chosen version it returns and the dialog stays open.
void HistoryDialog::closeFor(HistoryResult::Action action) {
    result_.action = action;
    if (action == HistoryResult::Action::restore) {
        const std::optional<std::size_t> version = chosenVersion();
        if (!version) {
            return;
        }
        result_.versionId = request_.versions[*version].id;
    }
    accept();
}

bool HistoryDialog::eventFilter(QObject* watched, QEvent* event) {
    // In the search field, Enter and Down go to the versions found: Enter must not restore one
    // the user has not looked at yet.
    if (watched == search_ && event->type() == QEvent::InputMethod) {
        const auto* input = static_cast<QInputMethodEvent*>(event);
        // Composing text changes neither the field's text() nor fires textChanged, so it is
        // followed here and starts the same delay. The event is not consumed, because the field
        // still has to handle the input itself.
        if (input->preeditString() != preedit_) {
            preedit_ = input->preeditString();
            searchDelay_->start();
        }
    }
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            // A search still waiting is run first, so the focus lands on results for what was
            // typed and not on the earlier list.
            if (searchDelay_->isActive()) {
                searchDelay_->stop();
                applySearch();
            }
            list_->setFocus(Qt::TabFocusReason);
            // Consuming the key keeps Enter from reaching the dialog, where it would press the
            // default button, restore.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Uses the panes and the list, which the constructor creates only after its own resize call. That
// is in order because Qt sends a hidden widget its resize event when it is about to be shown.
void HistoryDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // At exactly 860 pixels the versions are still side by side; at 859 they are stacked and the
    // list shrinks from 280 to 200.
    const bool sideBySide = width() >= kSideBySideWidth;
    panes_->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    list_->setFixedWidth(sideBySide ? kListWidth : kNarrowListWidth);
    // The message under the list follows its width, so that it wraps instead of widening the left
    // column.
    emptyLabel_->setMaximumWidth(list_->width());
}

} // namespace notara
