#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace notara {

struct AppSettings;
class Appearance;
class BodyEdit;
class ChecklistView;
class ColorSwatches;
class EditorActionButton;
class FormatButton;
class NoteSurface;
class NotesHomePageState;
class SearchMarks;
struct Theme;
class ThemeController;

// The editor's own rules of the style sheet: the sizes, fills and colours of its fields and labels
// that differ from the rest of the window. They end the sheet of the window (and of the workspace,
// where that has its own), so that they win over its general rules, and the editor needs no sheet of
// its own: one would polish every widget inside it a second time at start.
QString editorStyleSheet(const Theme& theme, const AppSettings& settings);

// The selected note for editing: pin and favourite marks, title, folder and tags, colour, the styled
// body with its format buttons, the checklist and the save status; with no note selected, a button
// that creates the first one. It keeps no state of its own: the text fields follow the workspace's
// controllers, every other row is redrawn in place from the workspace's signals, and every action is
// handed to the workspace. Nothing is rebuilt while the user types.
class EditorPane : public QWidget {
    Q_OBJECT

public:
    EditorPane(NotesHomePageState& state, ThemeController& theme, const Appearance& appearance,
               QWidget* parent = nullptr);
    ~EditorPane() override;

    QScrollArea* scrollArea() const { return scroll_; }
    QLineEdit* titleField() const { return title_; }
    BodyEdit* bodyField() const { return body_; }
    ColorSwatches* swatches() const { return swatches_; }
    ChecklistView* checklist() const { return checklist_; }
    QLabel* statusLine() const { return status_; }
    SearchMarks* searchMarks() const { return marks_; }

    // Moves to the open note's next or previous search match and scrolls it into view. A syllable
    // still being composed in the body is committed first, where the user typed it.
    void stepSearchMatch(bool forward);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildEmptyPage();
    QWidget* buildNotePage(const Appearance& appearance);
    QWidget* buildMarksRow();
    // "Changed on two PCs" with the one button that opens the comparison, shown for a note whose
    // two PCs' changes could not both be kept in it.
    QWidget* buildConflictRow();
    QWidget* buildFieldsRow();
    QWidget* buildFormatRow();
    void bindTextFields();

    // Language, fonts and palettes of the settings.
    void applySettings();
    // The pane's icons for the theme in force; its fills and text colours are rules of the window's
    // style sheet (editorStyleSheet).
    void applyTheme();
    // Another note (or none) is shown.
    void showSelection();
    // The selected note's marks, colour, checklist and status, redrawn in place.
    void refreshNote(bool animate);
    void refreshStatus();
    void refreshConflictMark();
    void keepCursorInView();
    void scrollToBodyCursor();
    // A new checklist item is scrolled into view with the focus in its field.
    void focusNewestChecklistItem();
    // After a click on a mark or a swatch: the focus goes back to the field it was in.
    void returnFocusAfterClick();

    NotesHomePageState& state_;
    ThemeController& theme_;

    QStackedWidget* stack_ = nullptr;
    QPushButton* createFirst_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    NoteSurface* surface_ = nullptr;
    EditorActionButton* pin_ = nullptr;
    EditorActionButton* favorite_ = nullptr;
    QToolButton* history_ = nullptr;
    QToolButton* delete_ = nullptr;
    QWidget* conflictRow_ = nullptr;
    QLabel* conflictIcon_ = nullptr;
    QLabel* conflictText_ = nullptr;
    QPushButton* compare_ = nullptr;
    QLineEdit* title_ = nullptr;
    QLabel* folderCaption_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QLabel* folderIcon_ = nullptr;
    QLabel* tagsCaption_ = nullptr;
    QLineEdit* tags_ = nullptr;
    QLabel* tagsIcon_ = nullptr;
    ColorSwatches* swatches_ = nullptr;
    FormatButton* italic_ = nullptr;
    FormatButton* underline_ = nullptr;
    FormatButton* highlight_ = nullptr;
    FormatButton* large_ = nullptr;
    BodyEdit* body_ = nullptr;
    FormatButton* addItem_ = nullptr;
    QLabel* checklistHeading_ = nullptr;
    ChecklistView* checklist_ = nullptr;
    QLabel* status_ = nullptr;
    SearchMarks* marks_ = nullptr;
    // The note the pane last showed, to tell another note from the same one shown again.
    std::optional<QString> shownNoteId_;
    QPointer<QWidget> focusBeforeClick_;
    QMetaObject::Connection focusWatch_;
};

} // namespace notara
