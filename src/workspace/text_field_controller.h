#pragma once

#include "rich_text/text_editing_value.h"

#include <QObject>
#include <QString>

namespace notara {

// The model behind one plain text field: its text, selection and composing range. The widget
// feeds it the user's changes and redraws from it; a text set from code is not a user edit and
// triggers no operation of the workspace.
class TextFieldController : public QObject {
    Q_OBJECT

public:
    explicit TextFieldController(QObject* parent = nullptr) : QObject(parent) {}

    const TextEditingValue& value() const { return value_; }
    const QString& text() const { return value_.text; }

    void setValue(const TextEditingValue& value) {
        if (value == value_) {
            return;
        }
        value_ = value;
        emit changed();
    }
    // Replaces the text, leaving no selection and nothing composed.
    void setText(const QString& text) { setValue(TextEditingValue{text, TextSelection{}, TextRange{}}); }

signals:
    void changed();

private:
    TextEditingValue value_;
};

// Whether a field holds the keyboard focus, and a way for the workspace to ask for or drop it.
// The widget reports focus changes with setHasFocus() and follows the two requests.
class FocusHandle : public QObject {
    Q_OBJECT

public:
    explicit FocusHandle(QObject* parent = nullptr) : QObject(parent) {}

    bool hasFocus() const { return hasFocus_; }
    void setHasFocus(bool focused) {
        if (focused == hasFocus_) {
            return;
        }
        hasFocus_ = focused;
        emit focusChanged(focused);
    }
    void requestFocus() { emit focusRequested(); }
    // Takes the focus away. Without a widget attached the change is applied at once.
    void unfocus() {
        emit unfocusRequested();
        setHasFocus(false);
    }

signals:
    void focusChanged(bool focused);
    void focusRequested();
    void unfocusRequested();

private:
    bool hasFocus_ = false;
};

} // namespace notara
