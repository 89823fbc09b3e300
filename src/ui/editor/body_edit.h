#pragma once

#include "model/styled_body.h"
#include "rich_text/body_history.h"
#include "ui/editor/document_mirror.h"

#include <QTextBlock>
#include <QTextEdit>

#include <functional>
#include <utility>

namespace notara {

class BodyLayout;
class FocusHandle;
class RichNoteEditingController;

// The note body field. Its document holds the plain text only; the styles live in the controller's
// masks and are laid over each block's layout in a formatting pass, so no style ever enters the
// document (or its undo history). Every change of the document is fed to the controller; only the
// user's own changes are announced through edited(), never a body loaded from code. The field hands
// each change over once, body and selections included; what it feeds the controller itself does not
// come back to it.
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
    void edited(const notara::BodyChange& change);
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
    // What the field is busy with. Changes of the document, the cursor and the controller that
    // arrive meanwhile are the field's own doing, or come in pieces that are taken up whole at the end.
    enum class Phase {
        idle,
        // Showing text from code: a load, or an undone step patched in.
        loading,
        // Laying the masks over the blocks.
        formatting,
        // A paste or a cut, announced as one edit once it is done.
        batching,
        // Inside an input-method event; a commit reaches the controller when the event is done.
        inputMethod,
        // Letting go of the platform's input method, which may send what it still held; dropped.
        discardingInput,
        // Feeding the controller a value; its change signal is the field's own echo.
        feeding,
    };
    // How far the document's latest change has travelled.
    enum class Pending {
        none,
        // The document has text the controller has not heard of yet.
        text,
        // The controller has it; the edit is still to be announced.
        announcement,
    };

    // Runs `action` in `phase`, and then goes back to the phase it was called in.
    template <typename Action> void during(Phase phase, Action&& action) {
        const Phase outer = std::exchange(phase_, phase);
        action();
        phase_ = outer;
    }
    // Follows a change of the document and notes where formats must be laid again.
    void trackContentsChange(int position, int removed, int added);
    // Hands a typed change to the controller and lays its formats within the document's change.
    void followTextChange();
    // Reads the document after a change or a cursor move and tells the controller.
    void syncFromDocument();
    // Gives the controller a value the field made, and lays the masks it derived from it.
    void feedController(const TextEditingValue& value);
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
    DocumentMirror mirror_;
    // The controller text the document shows; it differs from the mirror's only for a loaded body
    // whose line breaks the document normalises.
    QString shownText_;
    Phase phase_ = Phase::idle;
    Pending pending_ = Pending::none;
    // The masks as last laid over the document; formatAll_ when every block must be laid again.
    std::vector<notara::StyleMask> applied_;
    bool formatAll_ = true;
    int baseFontSize_ = 15;
    // The input method shows a syllable being composed.
    bool composing_ = false;
    BodyEditSource source_ = BodyEditSource::typing;
    // The syllable last shown as being composed, until it is committed or the user moves on.
    QString composedSyllable_;
    // The syllable whose commit was the last thing the field received, and where it ends.
    QString committedSyllable_;
    int committedEnd_ = -1;
    std::function<bool(bool undo)> historyAvailable_;
};

} // namespace notara
