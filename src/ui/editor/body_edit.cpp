#include "ui/editor/body_edit.h"

#include "rich_text/common_span.h"
#include "rich_text/rich_note_editing_controller.h"
#include "ui/editor/body_layout.h"
#include "ui/theme/theme.h"
#include "ui/widgets/composition_guard.h"
#include "workspace/text_field_controller.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace notara {

namespace {

QTextCharFormat formatFor(notara::StyleMask mask, bool inComposing, int baseFontSize) {
    const RunLook look = runLook(mask, inComposing, double(baseFontSize));
    QTextCharFormat format;
    if (look.italic) {
        format.setFontItalic(true);
    }
    if (look.underline) {
        format.setFontUnderline(true);
    }
    if (look.background) {
        format.setBackground(argbColor(*look.background));
    }
    if (look.foreground) {
        format.setForeground(argbColor(*look.foreground));
    }
    if (look.fontSize) {
        format.setProperty(QTextFormat::FontPixelSize, int(std::lround(*look.fontSize)));
    }
    if (look.fontWeight) {
        format.setFontWeight(*look.fontWeight);
    }
    return format;
}

bool isRedoKey(const QKeyEvent* event) {
    // Qt names only one of the two usual redo keys on some systems; both work everywhere.
    const QKeyCombination keys = event->keyCombination();
    return event->matches(QKeySequence::Redo) || keys == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ||
           keys == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
}

bool isUndoKey(const QKeyEvent* event) {
    return event->matches(QKeySequence::Undo);
}

// The style a key chord toggles, as the peers' editors have them.
std::optional<NoteStyle> styleOfKey(const QKeyEvent* event) {
    const QKeyCombination keys = event->keyCombination();
    if (keys == QKeyCombination(Qt::ControlModifier, Qt::Key_I)) {
        return NoteStyle::italic;
    }
    if (keys == QKeyCombination(Qt::ControlModifier, Qt::Key_U)) {
        return NoteStyle::underline;
    }
    if (keys == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_H)) {
        return NoteStyle::highlight;
    }
    if (keys == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_L)) {
        return NoteStyle::large;
    }
    return std::nullopt;
}

// Whether two texts are equal, without reading them when they share their characters.
bool sameText(const QString& a, const QString& b) {
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

// Bodies up to this many characters are laid out in full at once, so that the field has its height
// as soon as it shows them.
constexpr int kMeasuredAtOnce = 100'000;

} // namespace

BodyEdit::BodyEdit(RichNoteEditingController& controller, FocusHandle& focus, QWidget* parent)
    : QTextEdit(parent), controller_(controller), focus_(focus), layout_(new BodyLayout(document())) {
    // Before anything listens to the document: setting a layout reports the whole text as changed.
    document()->setDocumentLayout(layout_);
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFrameShape(QFrame::NoFrame);
    // Tab and Shift+Tab move on to the next control, as in every other field; a tab character already
    // in a note still shows and stays.
    setTabChangesFocus(true);
    // The document's own history knows nothing of styles and would fight the workspace's.
    document()->setUndoRedoEnabled(false);

    connect(document(), &QTextDocument::contentsChange, this, &BodyEdit::trackContentsChange);
    connect(document(), &QTextDocument::contentsChanged, this, &BodyEdit::syncFromDocument);
    connect(this, &QTextEdit::cursorPositionChanged, this, &BodyEdit::syncFromDocument);
    connect(this, &QTextEdit::selectionChanged, this, &BodyEdit::syncFromDocument);
    connect(layout_, &QAbstractTextDocumentLayout::documentSizeChanged, this, &BodyEdit::updateHeight);
    connect(&controller_, &RichNoteEditingController::changed, this, &BodyEdit::followController);
    connect(&focus_, &FocusHandle::focusRequested, this, [this] { setFocus(Qt::OtherFocusReason); });
    connect(&focus_, &FocusHandle::unfocusRequested, this, [this] { clearFocus(); });

    loadText(controller_.text());
}

void BodyEdit::setBaseFontSize(int pixelSize) {
    if (pixelSize == baseFontSize_) {
        return;
    }
    baseFontSize_ = pixelSize;
    formatAll_ = true;
    applyFormats();
    updateHeight();
}

QString BodyEdit::documentText() const {
    // Not toPlainText(): that turns no-break spaces into spaces, and the text must stay exactly the
    // note's.
    QString text;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin()) {
            text += u'\n';
        }
        text += block.text();
    }
    return text;
}

void BodyEdit::trackContentsChange(int position, int removed, int added) {
    if (formatting_) {
        // Only formats were laid over the text.
        return;
    }
    const int length = document()->characterCount() - 1;
    const int end = position + added;
    if (changedFrom_ < 0) {
        changedFrom_ = position;
        changedTo_ = end;
    } else {
        changedTo_ =
            changedTo_ > position ? std::max(changedTo_ + added - removed, end) : std::max(changedTo_, end);
        changedFrom_ = std::min(changedFrom_, position);
    }
    changedFrom_ = std::clamp(changedFrom_, 0, length);
    changedTo_ = std::clamp(changedTo_, changedFrom_, length);

    // The blocks the change touched, read again whole, replace their old text. A report that does
    // not add up to the document's length is never trusted: the text is read in full instead.
    const QTextBlock first = document()->findBlock(std::clamp(position, 0, length));
    const QTextBlock last = document()->findBlock(std::clamp(end, 0, length));
    const int start = first.position();
    const int newEnd = last.position() + last.length() - 1;
    const int oldEnd = newEnd - (added - removed);
    if (docText_.size() + (added - removed) != length || !first.isValid() || !last.isValid() || start < 0 ||
        oldEnd < start || oldEnd > docText_.size()) {
        const QString text = documentText();
        textChanged_ = textChanged_ || text != docText_;
        docText_ = text;
        followTextChange();
        return;
    }
    QString segment;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (block != first) {
            segment += u'\n';
        }
        segment += block.text();
        if (block == last) {
            break;
        }
    }
    if (QStringView(docText_).sliced(start, oldEnd - start) != segment) {
        spliceDocText(start, oldEnd - start, segment);
        textChanged_ = true;
    }
    followTextChange();
}

void BodyEdit::followTextChange() {
    // Pastes, cuts and compositions reach the controller whole, once they are done; the controller
    // derives the masks of the new text from the edit as a whole.
    if (!textChanged_ || loading_ || batching_ || inInputMethod_) {
        return;
    }
    // The controller hears of the text, and the field lays its formats, while the document is still
    // inside this change: the layout then takes the text and its formats as one change, as with a
    // syntax highlighter, instead of laying the blocks out for the text and again for the formats.
    // A long body would be walked twice per keystroke. The edit is announced afterwards, once the
    // document has finished it.
    const QTextCursor cursor = textCursor();
    textChanged_ = false;
    editPending_ = true;
    lastText_ = docText_;
    shownText_ = docText_;
    controller_.setValue(TextEditingValue{docText_, {cursor.anchor(), cursor.position()}, TextRange{}});
}

void BodyEdit::spliceDocText(qsizetype start, qsizetype removed, QStringView inserted) {
    if (docText_.isDetached()) {
        docText_.replace(start, removed, inserted.data(), inserted.size());
        return;
    }
    // The text is shared with the controller and the note, so the splice needs another buffer.
    // The one the text before last lived in is free again once they all moved on to the last text;
    // copying into it spares a long body a fresh allocation per keystroke, whose pages the system
    // would otherwise fault in one at a time.
    const qsizetype length = docText_.size() - removed + inserted.size();
    QString next = std::exchange(spareText_, QString());
    if (!next.isDetached() || next.capacity() < length) {
        next = QString();
        // Room to grow, so that typing on reuses the buffer.
        next.reserve(length + length / 64 + 64);
    }
    next.resize(length);
    QChar* out = next.data();
    const QChar* old = docText_.constData();
    out = std::copy(old, old + start, out);
    out = std::copy(inserted.begin(), inserted.end(), out);
    std::copy(old + start + removed, old + docText_.size(), out);
    spareText_ = std::exchange(docText_, std::move(next));
}

void BodyEdit::syncFromDocument() {
    if (loading_ || formatting_ || batching_) {
        return;
    }
    const QTextCursor cursor = textCursor();
    const TextSelection selection{cursor.anchor(), cursor.position()};
    if (!textChanged_ && !editPending_) {
        // The cursor moved: the controller drops a pending typing style when it hears of it.
        TextEditingValue value = controller_.value();
        value.selection = selection;
        value.composing = TextRange{};
        controller_.setValue(value);
        return;
    }
    textChanged_ = false;
    editPending_ = false;
    lastText_ = docText_;
    shownText_ = docText_;
    controller_.setValue(TextEditingValue{docText_, selection, TextRange{}});
    emit edited(source_);
}

void BodyEdit::followController() {
    if (loading_) {
        return;
    }
    if (!sameText(controller_.text(), shownText_)) {
        // Another note comes with no selection and is shown from its start; an undone or redone step
        // names its selection and is patched in where it happened.
        const bool restoredStep = controller_.selection().isValid() && lastText_ == shownText_;
        if (!restoredStep || !replaceChangedText()) {
            loadText(controller_.text());
            return;
        }
    }
    followSelection();
    applyFormats();
}

bool BodyEdit::replaceChangedText() {
    const QString& now = controller_.text();
    const QString& old = shownText_;
    const auto start = qsizetype(
        commonPrefixLength(old.constData(), now.constData(), std::size_t(std::min(old.size(), now.size()))));
    const auto suffix = qsizetype(commonSuffixLength(old.constData(), std::size_t(old.size()),
                                                     now.constData(), std::size_t(now.size()),
                                                     std::size_t(std::min(old.size(), now.size()) - start)));
    const qsizetype oldEnd = old.size() - suffix;
    const qsizetype newEnd = now.size() - suffix;
    loading_ = true;
    QTextCursor cursor(document());
    cursor.setPosition(int(start));
    cursor.setPosition(int(oldEnd), QTextCursor::KeepAnchor);
    cursor.insertText(now.mid(start, newEnd - start));
    loading_ = false;
    textChanged_ = false;
    lastText_ = docText_;
    shownText_ = now;
    return sameText(lastText_, now);
}

void BodyEdit::followSelection() {
    const TextSelection selection = controller_.selection();
    if (!selection.isValid() || !sameText(lastText_, shownText_)) {
        return;
    }
    QTextCursor cursor = textCursor();
    if (cursor.anchor() == selection.base && cursor.position() == selection.extent) {
        return;
    }
    const int length = int(lastText_.size());
    cursor.setPosition(std::min(selection.base, length));
    cursor.setPosition(std::min(selection.extent, length), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void BodyEdit::loadText(const QString& text) {
    loading_ = true;
    // One edit block: the document's layout hears of the new text, its line height and its formats
    // once, at the end, and lays a long body out a piece at a time from there instead of three
    // times over before the window can draw again.
    QTextCursor batch(document());
    batch.beginEditBlock();
    setPlainText(text);
    composing_ = false;
    // The line height lives in the block format; blocks made later by typing inherit it.
    QTextBlockFormat lineHeight;
    lineHeight.setLineHeight(kLineHeight * 100, QTextBlockFormat::ProportionalHeight);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(lineHeight);
    formatAll_ = true;
    applyFormats();
    batch.endEditBlock();
    // Read once in full here; from now on it follows the document change by change.
    docText_ = documentText();
    spareText_ = QString();
    changedFrom_ = -1;
    changedTo_ = -1;
    textChanged_ = false;
    editPending_ = false;
    lastText_ = docText_;
    shownText_ = text;
    verticalScrollBar()->setValue(0);
    loading_ = false;
    updateHeight();
}

void BodyEdit::applyFormats() {
    if (formatting_) {
        return;
    }
    const std::vector<notara::StyleMask>& styles = controller_.styles();
    const int length = int(docText_.size());
    // Between the masks laid last and today's, only a stretch differs; beyond it, and beyond the
    // stretch of the text that changed, every block already shows its masks.
    int from = 0;
    int to = length;
    // Masks that do not match the shown text (a body whose line breaks the document normalised)
    // are laid over every block, as they fall.
    formatAll_ = formatAll_ || styles.size() != std::size_t(length);
    std::size_t prefix = 0;
    std::size_t suffix = 0;
    if (!formatAll_) {
        prefix = commonPrefixLength(applied_.data(), styles.data(), std::min(applied_.size(), styles.size()));
        suffix = commonSuffixLength(applied_.data(), applied_.size(), styles.data(), styles.size(),
                                    std::min(applied_.size(), styles.size()) - prefix);
        from = int(prefix);
        to = int(styles.size() - suffix);
        if (changedFrom_ >= 0) {
            from = std::min(from, changedFrom_);
            to = std::max(to, changedTo_);
        }
        if (composing_) {
            // The composed text is drawn in the typing style, which may change on its own.
            const int cursor = textCursor().position();
            from = std::min(from, cursor);
            to = std::max(to, cursor);
        }
        to = std::max(to, from);
        if (from >= to && changedFrom_ < 0 && !composing_) {
            rememberApplied(prefix, suffix);
            return;
        }
    }
    const QTextBlock last =
        formatAll_ ? document()->lastBlock() : document()->findBlock(std::clamp(to, 0, length));
    const QTextBlock first =
        formatAll_ ? document()->firstBlock() : document()->findBlock(std::clamp(from, 0, length));
    const bool all = std::exchange(formatAll_, false);
    changedFrom_ = -1;
    changedTo_ = -1;
    int dirtyFrom = -1;
    int dirtyTo = -1;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (formatBlock(block)) {
            dirtyFrom = dirtyFrom < 0 ? block.position() : dirtyFrom;
            dirtyTo = block.position() + block.length();
        }
        if (block == last) {
            break;
        }
    }
    if (all) {
        applied_ = styles;
    } else {
        rememberApplied(prefix, suffix);
    }
    if (dirtyFrom >= 0) {
        formatting_ = true;
        document()->markContentsDirty(dirtyFrom, dirtyTo - dirtyFrom);
        formatting_ = false;
    }
}

void BodyEdit::rememberApplied(std::size_t prefix, std::size_t suffix) {
    // Only the middle differs from the masks laid last; splicing it in spares a long body a copy of
    // all its masks on every keystroke.
    const std::vector<notara::StyleMask>& styles = controller_.styles();
    const auto styleBegin = styles.begin() + std::ptrdiff_t(prefix);
    const auto styleEnd = styles.end() - std::ptrdiff_t(suffix);
    const auto oldBegin = applied_.begin() + std::ptrdiff_t(prefix);
    const auto oldEnd = applied_.end() - std::ptrdiff_t(suffix);
    const std::ptrdiff_t common = std::min(oldEnd - oldBegin, styleEnd - styleBegin);
    std::copy(styleBegin, styleBegin + common, oldBegin);
    if (oldEnd - oldBegin > common) {
        applied_.erase(oldBegin + common, oldEnd);
    } else {
        applied_.insert(oldBegin + common, styleBegin + common, styleEnd);
    }
}

bool BodyEdit::formatBlock(const QTextBlock& block) {
    const std::vector<notara::StyleMask>& styles = controller_.styles();
    const auto maskAt = [&styles](int position) {
        return position >= 0 && position < int(styles.size()) ? styles[std::size_t(position)]
                                                              : notara::StyleMask(0);
    };
    QTextLayout* layout = block.layout();
    const int blockStart = block.position();
    const int blockLength = block.length() - 1;
    const int preeditAt = layout->preeditAreaPosition();
    const int preeditLength = preeditAt >= 0 ? int(layout->preeditAreaText().size()) : 0;
    // The layout's text has the composed text inserted at the pre-edit position; the document's
    // positions after it move along by its length.
    QList<QTextLayout::FormatRange> ranges;
    const auto add = [&](int start, int end, const QTextCharFormat& format) {
        if (preeditLength == 0 || end <= preeditAt) {
            ranges.append({start, end - start, format});
        } else if (start >= preeditAt) {
            ranges.append({start + preeditLength, end - start, format});
        } else {
            ranges.append({start, preeditAt - start, format});
            ranges.append({preeditAt + preeditLength, end - preeditAt, format});
        }
    };
    for (int start = 0; start < blockLength;) {
        const notara::StyleMask mask = maskAt(blockStart + start);
        int end = start + 1;
        while (end < blockLength && maskAt(blockStart + end) == mask) {
            ++end;
        }
        if (mask != 0) {
            add(start, end, formatFor(mask, false, baseFontSize_));
        }
        start = end;
    }
    if (preeditLength > 0) {
        // Drawn as the text will look once committed, underlined while it is being composed.
        const int cursor = blockStart + preeditAt;
        const notara::StyleMask mask = controller_.pendingStyle() ? *controller_.pendingStyle()
                                       : cursor == 0              ? maskAt(0)
                                                                  : maskAt(cursor - 1);
        ranges.append({preeditAt, preeditLength, formatFor(mask, true, baseFontSize_)});
        std::sort(ranges.begin(), ranges.end(),
                  [](const auto& a, const auto& b) { return a.start < b.start; });
    }
    if (layout->formats() == ranges) {
        return false;
    }
    layout->setFormats(ranges);
    return true;
}

void BodyEdit::updateHeight() {
    const double line = QFontMetricsF(document()->defaultFont()).lineSpacing() * kLineHeight;
    const double least = kMinimumLines * line + 2 * document()->documentMargin();
    // A short body is measured at once; a long one grows as its layout proceeds.
    if (document()->characterCount() <= kMeasuredAtOnce) {
        layout_->finishLayout();
    }
    const double laidOut = layout_->documentSize().height();
    const double content = std::max(least, laidOut);
    const int chrome = height() - viewport()->height();
    const int wanted = int(std::ceil(content)) + std::max(0, chrome);
    if (wanted != height()) {
        setFixedHeight(wanted);
    }
    verticalScrollBar()->setValue(0);
}

bool BodyEdit::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isUndoKey(key) || isRedoKey(key)) {
            // Ours, before any shortcut of the window could take them.
            event->accept();
            return true;
        }
    }
    return QTextEdit::event(event);
}

void BodyEdit::keyPressEvent(QKeyEvent* event) {
    if (isUndoKey(event) && !composing_ && dropCommittedSyllable()) {
        event->accept();
        return;
    }
    // A style's chord is the style's button. A click there takes the focus for a moment, which
    // makes the input method commit the syllable it shows before the style changes; the chord
    // commits it the same way, so the syllable keeps the style it was typed in, and only what is
    // typed next takes the new one.
    if (const std::optional<NoteStyle> style = styleOfKey(event)) {
        event->accept();
        if (composing_) {
            commitComposition();
        }
        emit styleShortcut(*style);
        return;
    }
    // The Control of the chord arrives on its own first; any other key means the user moved on.
    const int key = event->key();
    if (key != Qt::Key_Control && key != Qt::Key_Meta && key != Qt::Key_Shift && key != Qt::Key_Alt) {
        committedSyllable_.clear();
        composedSyllable_.clear();
    }
    if (isRedoKey(event) || isUndoKey(event)) {
        event->accept();
        requestHistoryStep(!isRedoKey(event));
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        asOneEdit(BodyEditSource::cut, [this, event] { QTextEdit::keyPressEvent(event); });
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void BodyEdit::mousePressEvent(QMouseEvent* event) {
    committedSyllable_.clear();
    composedSyllable_.clear();
    QTextEdit::mousePressEvent(event);
}

bool BodyEdit::dropCommittedSyllable() {
    const QString syllable = std::exchange(committedSyllable_, QString());
    const QTextCursor cursor = textCursor();
    const int start = committedEnd_ - int(syllable.size());
    if (syllable.isEmpty() || cursor.hasSelection() || cursor.position() != committedEnd_ ||
        documentText().mid(start, syllable.size()) != syllable) {
        return false;
    }
    // The commit joined the typing step before it. That step is taken back, and what it held besides
    // the syllable is typed again as a step of its own, so the next undo takes back the rest of the
    // word, as it would have without the input method's early commit.
    QString wanted = documentText();
    wanted.remove(start, syllable.size());
    if (historyAvailable_ && historyAvailable_(true)) {
        emit undoRequested();
    }
    const QString now = documentText();
    qsizetype prefix = 0;
    while (prefix < std::min(now.size(), wanted.size()) && now[prefix] == wanted[prefix]) {
        ++prefix;
    }
    qsizetype suffix = 0;
    while (suffix < std::min(now.size(), wanted.size()) - prefix &&
           now[now.size() - 1 - suffix] == wanted[wanted.size() - 1 - suffix]) {
        ++suffix;
    }
    QTextCursor rest(document());
    rest.setPosition(int(prefix));
    rest.setPosition(int(now.size() - suffix), QTextCursor::KeepAnchor);
    const QString typed = wanted.mid(prefix, wanted.size() - suffix - prefix);
    rest.insertText(typed);
    QTextCursor after = textCursor();
    after.setPosition(int(prefix + typed.size()));
    setTextCursor(after);
    return true;
}

void BodyEdit::insertFromMimeData(const QMimeData* source) {
    // A paste or drop over a selection removes and inserts; both are one step.
    asOneEdit(BodyEditSource::paste, [this, source] { QTextEdit::insertFromMimeData(source); });
}

void BodyEdit::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    for (QAction* action : menu->actions()) {
        const QString name = action->objectName();
        if (name == QLatin1String("edit-undo") || name == QLatin1String("edit-redo")) {
            const bool undo = name == QLatin1String("edit-undo");
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            action->setEnabled(historyAvailable_ && historyAvailable_(undo));
            connect(action, &QAction::triggered, this, [this, undo] { requestHistoryStep(undo); });
        } else if (name == QLatin1String("edit-cut")) {
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this,
                    [this] { asOneEdit(BodyEditSource::cut, [this] { cut(); }); });
        }
    }
    menu->exec(event->globalPos());
}

void BodyEdit::asOneEdit(BodyEditSource source, const std::function<void()>& action) {
    batching_ = true;
    action();
    batching_ = false;
    source_ = source;
    syncFromDocument();
    source_ = BodyEditSource::typing;
}

void BodyEdit::requestHistoryStep(bool undo) {
    if (composing_) {
        cancelComposition();
        if (undo) {
            return;
        }
    }
    if (undo) {
        emit undoRequested();
    } else {
        emit redoRequested();
    }
}

void BodyEdit::commitComposition() {
    // The platform's input method lets go of the syllable without committing it a second time.
    commitSyllable(this, composedSyllable_, discardingInput_);
}

void BodyEdit::cancelComposition() {
    // Sent, not called, so that whoever watches the input method's events learns the syllable is gone.
    QInputMethodEvent clear; // no pre-edit and nothing committed
    QCoreApplication::sendEvent(this, &clear);
    composing_ = false;
    composedSyllable_.clear();
    // The platform's input method forgets the syllable too; whatever it commits while letting go is
    // dropped, as the user asked.
    discardingInput_ = true;
    QGuiApplication::inputMethod()->reset();
    discardingInput_ = false;
    applyFormats();
}

void BodyEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (discardingInput_) {
        event->accept();
        return;
    }
    inInputMethod_ = true;
    QTextEdit::inputMethodEvent(event);
    inInputMethod_ = false;
    composing_ = !event->preeditString().isEmpty();
    // Remembers a commit of what was being composed. An input method may clear its pre-edit in an
    // event of its own just before the commit, and sends empty events around it; those change nothing.
    if (composing_) {
        composedSyllable_ = event->preeditString();
        committedSyllable_.clear();
    } else if (!event->commitString().isEmpty()) {
        const bool wasComposed = !composedSyllable_.isEmpty() && event->replacementLength() == 0;
        committedSyllable_ = wasComposed ? event->commitString() : QString();
        committedEnd_ = textCursor().position();
        composedSyllable_.clear();
    }
    // The text control replaces the formats of the block it composes in with its own; lay the
    // masks back over it, around the composed text.
    syncFromDocument();
    applyFormats();
}

void BodyEdit::focusInEvent(QFocusEvent* event) {
    QTextEdit::focusInEvent(event);
    focus_.setHasFocus(true);
}

void BodyEdit::focusOutEvent(QFocusEvent* event) {
    committedSyllable_.clear();
    composedSyllable_.clear();
    QTextEdit::focusOutEvent(event);
    focus_.setHasFocus(false);
}

void BodyEdit::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    updateHeight();
}

void BodyEdit::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        updateHeight();
    }
}

} // namespace notara
