#pragma once

#include "model/styled_body.h"
#include "rich_text/body_history.h"

#include <QTextBlock>
#include <QTextEdit>

#include <functional>

namespace notara {

class BodyLayout;
class FocusHandle;
class RichNoteEditingController;

// The note body field. Its document holds the plain text only; the styles live in the controller's
// masks and are laid over each block's layout in a formatting pass, so no style ever enters the
// document (or its undo history). Every change of the document is fed to the controller; only the
// user's own changes are announced through edited(), never a body loaded from code.
//
// Input methods: the text being composed stays in the layout's pre-edit area and out of the document
// and the controller, so a syllable reaches the controller, and the store, exactly once, when the
// input method commits it.
//
// Undo and redo: the document keeps no history of its own (it could not bring styles back). The
// undo and redo keys, and the context menu's entries, ask the workspace, whose per-note history
// restores the controller; the field then patches the changed stretch into its document and puts
// the selection back. Undo while a syllable is being composed only drops that syllable, which was
// never committed and so is no step of its own; redo drops it and then redoes. Some input methods
// (ibus-hangul) commit the syllable on any Control chord before the key arrives here, so an undo
// that comes right after such a commit, with nothing in between, takes back just that syllable.
class BodyEdit : public QTextEdit {
    Q_OBJECT

public:
    BodyEdit(RichNoteEditingController& controller, FocusHandle& focus, QWidget* parent = nullptr);

    // The size of unstyled text in pixels; large text is drawn a little bigger than this.
    void setBaseFontSize(int pixelSize);
    int minimumLines() const { return kMinimumLines; }
    // Whether there is a step to undo (true) or redo (false), for the context menu's entries.
    void setHistoryAvailability(std::function<bool(bool undo)> available) {
        historyAvailable_ = std::move(available);
    }

    // Commits the syllable being composed, if any, as the input method would: for a command that
    // moves the cursor away from it.
    void finishComposition() {
        if (composing_) {
            commitComposition();
        }
    }

    // The line height relative to the font's own line spacing.
    static constexpr double kLineHeight = 1.5;
    static constexpr int kMinimumLines = 14;

signals:
    // The user changed the text (typing, deleting, pasting, cutting, a committed composition).
    void edited(notara::BodyEditSource source);
    void undoRequested();
    void redoRequested();
    // A style's shortcut was pressed (Control+I, Control+U, Control+Shift+H, Control+Shift+L; Command
    // on macOS): the same toggle as the style's button.
    void styleShortcut(notara::NoteStyle style);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The document's text with blocks joined by line feeds: exactly what the controller holds.
    QString documentText() const;
    // Follows a change of the document in docText_ and notes where formats must be laid again.
    void trackContentsChange(int position, int removed, int added);
    // Replaces `removed` units of docText_ at `start` with `inserted`.
    void spliceDocText(qsizetype start, qsizetype removed, QStringView inserted);
    // Hands a typed change to the controller and lays its formats within the document's change.
    void followTextChange();
    // Reads the document after a change or a cursor move and tells the controller.
    void syncFromDocument();
    // Shows the controller's text when it was changed from code (another note was selected).
    void followController();
    void loadText(const QString& text);
    // Puts the controller's changed text into the document without reloading it (so the view stays
    // where it is); false when the document would not hold it exactly.
    bool replaceChangedText();
    // Shows the controller's selection when it names one the field does not show.
    void followSelection();
    // Runs an action that changes the document as one edit from this source.
    void asOneEdit(BodyEditSource source, const std::function<void()>& action);
    void requestHistoryStep(bool undo);
    // Drops the syllable being composed, here and in the platform's input method.
    void cancelComposition();
    // Commits the syllable being composed as the input method would.
    void commitComposition();
    // Takes back the syllable the input method has just committed, as long as it is still where it
    // went; false when it is not.
    bool dropCommittedSyllable();
    // Lays the controller's masks over the blocks whose drawn formats may differ from them: those
    // touched by a change of the text or of the masks since the last call, or all after a load.
    void applyFormats();
    // Makes applied_ equal to the controller's masks, which share its first `prefix` and last
    // `suffix` masks.
    void rememberApplied(std::size_t prefix, std::size_t suffix);
    // Sets the formats of one block from the masks; true when they changed.
    bool formatBlock(const QTextBlock& block);
    // At least the minimum number of lines, and as tall as the text beyond that.
    void updateHeight();

    RichNoteEditingController& controller_;
    FocusHandle& focus_;
    // Owned by the document. It lays out only the blocks a change touched, where Qt's own layout
    // would walk every block after them: keystrokes in a long body cost what they change.
    BodyLayout* layout_;
    // The document text last seen, to tell a change of the text from a move of the cursor.
    QString lastText_;
    // The controller text the document shows; it differs from lastText_ only for a loaded body
    // whose line breaks the document normalises.
    QString shownText_;
    // The document's text as documentText() gives it, kept up to date change by change so that a
    // keystroke in a long body does not read the whole document again.
    QString docText_;
    // The buffer of the text before docText_, reused for the next splice when no one holds it.
    QString spareText_;
    bool textChanged_ = false;
    // The controller has the changed text already; the edit is still to be announced.
    bool editPending_ = false;
    // The masks as last laid over the document, and the stretch of the document changed since
    // (start and end in today's positions; empty when start is -1).
    std::vector<notara::StyleMask> applied_;
    int changedFrom_ = -1;
    int changedTo_ = -1;
    bool formatAll_ = true;
    int baseFontSize_ = 15;
    bool loading_ = false;
    bool formatting_ = false;
    bool batching_ = false;
    bool composing_ = false;
    bool inInputMethod_ = false;
    bool discardingInput_ = false;
    BodyEditSource source_ = BodyEditSource::typing;
    // The syllable last shown as being composed, until it is committed or the user moves on.
    QString composedSyllable_;
    // The syllable whose commit was the last thing the field received, and where it ends.
    QString committedSyllable_;
    int committedEnd_ = -1;
    std::function<bool(bool undo)> historyAvailable_;
};

} // namespace notara
