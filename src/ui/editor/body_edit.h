#pragma once

#include <QTextEdit>

namespace notara {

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
class BodyEdit : public QTextEdit {
    Q_OBJECT

public:
    BodyEdit(RichNoteEditingController& controller, FocusHandle& focus, QWidget* parent = nullptr);

    // The size of unstyled text in pixels; large text is drawn a little bigger than this.
    void setBaseFontSize(int pixelSize);
    int minimumLines() const { return kMinimumLines; }

    // The line height relative to the font's own line spacing.
    static constexpr double kLineHeight = 1.5;
    static constexpr int kMinimumLines = 14;

signals:
    // The user changed the text (typing, deleting, pasting, undoing, a committed composition).
    void edited();

protected:
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The document's text with blocks joined by line feeds: exactly what the controller holds.
    QString documentText() const;
    // Reads the document after a change or a cursor move and tells the controller.
    void syncFromDocument();
    // Shows the controller's text when it was changed from code (another note was selected).
    void followController();
    void loadText(const QString& text);
    // Lays the controller's masks over every block whose drawn formats differ from them.
    void applyFormats();
    // At least the minimum number of lines, and as tall as the text beyond that.
    void updateHeight();

    RichNoteEditingController& controller_;
    FocusHandle& focus_;
    // The document text last seen, to tell a change of the text from a move of the cursor.
    QString lastText_;
    // The controller text the document shows; it differs from lastText_ only for a loaded body
    // whose line breaks the document normalises.
    QString shownText_;
    int baseFontSize_ = 15;
    bool loading_ = false;
    bool formatting_ = false;
};

} // namespace notara
