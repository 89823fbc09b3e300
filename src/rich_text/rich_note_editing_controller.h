#pragma once

#include "model/styled_body.h"
#include "rich_text/styled_runs.h"
#include "rich_text/text_editing_value.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace notara {

// The model behind the note body field. It holds the field's value (text, selection, composing
// range) together with one style mask per UTF-16 code unit, and keeps the masks aligned with the
// text through every value change, whoever makes it: typing, deleting, pasting, input-method
// composition or code. The field feeds it each new value and draws the runs it reports, so styles
// never live inside the widget's document.
class RichNoteEditingController : public QObject {
    Q_OBJECT

public:
    explicit RichNoteEditingController(QObject* parent = nullptr);

    const TextEditingValue& value() const { return value_; }
    const QString& text() const { return value_.text; }
    TextSelection selection() const { return value_.selection; }
    TextRange composing() const { return value_.composing; }

    // Replaces the value; does nothing when it is equal to the current one.
    void setValue(const TextEditingValue& value);
    // Replaces the text, leaving no selection and nothing composed.
    void setText(const QString& text);
    void setSelection(TextSelection selection);

    // Shows another body; the load itself is not an edit, and any typing style is dropped.
    void loadDocument(const StyledBody& body);
    // Puts back a body exactly, masks included, with the given selection, as undo and redo do. Like a
    // load it is not taken for an edit: the masks are not derived again from the neighbours.
    void restore(const StyledBody& body, TextSelection selection);
    // The current text and a copy of the masks; later edits do not change it.
    StyledBody document() const;

    // Toggles a style on the selected text, or for the text typed next when nothing is selected.
    void toggle(NoteStyle style);

    const std::vector<StyleMask>& styles() const { return styles_; }
    // The selection as it was just before the latest change of the text: where an edit started.
    TextSelection selectionBeforeEdit() const { return selectionBeforeEdit_; }
    // The mask that the text typed next will get; none when it follows the neighbouring text.
    std::optional<StyleMask> pendingStyle() const { return pendingStyle_; }

    // The text split for drawing; with `withComposing`, the composed stretch forms runs of its own.
    std::vector<StyledRun> runs(bool withComposing) const;

signals:
    // Emitted after every change of the value and after a change of the styles alone. The masks
    // are already aligned with the new text when it is emitted.
    void changed();

private:
    void notifyChanged();
    void trackEdit();
    void replaceDocument(const StyledBody& body, TextSelection selection);

    TextEditingValue value_;
    std::vector<StyleMask> styles_;
    std::optional<StyleMask> pendingStyle_;
    QString lastText_;
    TextSelection lastSelection_;
    TextRange lastComposing_;
    TextSelection selectionBeforeEdit_;
};

} // namespace notara
