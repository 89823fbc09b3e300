#include "ui/sidebar/search_field.h"

#include <QInputMethodEvent>

namespace notara {

SearchField::SearchField(QWidget* parent) : QLineEdit(parent) {
    // An input method event that commits text edits the field too; it is reported once, with the
    // pre-edit that follows the commit, when the event is done.
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!inInputMethodEvent_) {
            emit shownValueEdited();
        }
    });
}

TextEditingValue SearchField::shownValue() const {
    const QString committed = text();
    if (preedit_.isEmpty()) {
        return TextEditingValue{committed, TextSelection::collapsed(cursorPosition()), TextRange{}};
    }
    const int at = cursorPosition();
    const int end = at + int(preedit_.size());
    return TextEditingValue{committed.left(at) + preedit_ + committed.mid(at), TextSelection::collapsed(end),
                            TextRange{at, end}};
}

void SearchField::showValue(const TextEditingValue& value) {
    if (value.text == shownValue().text) {
        return;
    }
    // Setting the text resets the input method, which drops what it was composing.
    preedit_.clear();
    setText(value.text);
    if (value.selection.isValid()) {
        setSelection(value.selection.base, value.selection.extent - value.selection.base);
    }
}

void SearchField::inputMethodEvent(QInputMethodEvent* event) {
    const TextEditingValue before = shownValue();
    preedit_ = event->preeditString();
    inInputMethodEvent_ = true;
    QLineEdit::inputMethodEvent(event);
    inInputMethodEvent_ = false;
    if (shownValue() != before) {
        emit shownValueEdited();
    }
}

} // namespace notara
