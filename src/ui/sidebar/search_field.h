#pragma once

#include "rich_text/text_editing_value.h"

#include <QLineEdit>

namespace notara {

// The sidebar's search field. Qt keeps the syllable an input method is still composing outside a
// line edit's text, but the user already sees it in the field; the list should follow what is
// seen, so the field reports its text with that pre-edit in place and marks it as the composing
// range.
class SearchField : public QLineEdit {
    Q_OBJECT

public:
    explicit SearchField(QWidget* parent = nullptr);

    // The text as shown, the pre-edit included and marked as composing.
    TextEditingValue shownValue() const;
    // Shows a value set from code, unless the field already shows that text.
    void showValue(const TextEditingValue& value);

signals:
    // The user changed what the field shows: typed, erased, or composed a step further.
    void shownValueEdited();

protected:
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    QString preedit_;
    bool inInputMethodEvent_ = false;
};

} // namespace notara
