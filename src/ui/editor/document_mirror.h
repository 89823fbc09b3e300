#pragma once

#include <QString>
#include <QStringView>

class QTextDocument;

namespace notara {

// The body field's document as plain text, blocks joined by line feeds: exactly what the body's
// controller holds. It follows the document change by change, so that a keystroke in a long body
// neither reads the whole document again nor copies it; and it remembers the stretch that changed
// since the field last laid its formats.
class DocumentMirror {
public:
    explicit DocumentMirror(const QTextDocument& document) : document_(document) {}

    const QString& text() const { return text_; }
    // Reads the document in full, as after a load; nothing counts as changed.
    void readAll();
    // Follows one change the document reported; true when the text is now different.
    bool follow(int position, int removed, int added);

    // The stretch changed since the formats were last laid, in today's positions; none when
    // changedFrom() is -1.
    int changedFrom() const { return changedFrom_; }
    int changedTo() const { return changedTo_; }
    void forgetChanges();

    // The document's text read whole. Not toPlainText(): that turns no-break spaces into spaces,
    // and the text must stay exactly the note's.
    QString read() const;

private:
    void noteChanged(int position, int removed, int added, int length);
    // Replaces `removed` units at `start` with `inserted`.
    void splice(qsizetype start, qsizetype removed, QStringView inserted);

    const QTextDocument& document_;
    QString text_;
    // The buffer of the text before text_, reused for the next splice when no one holds it.
    QString spare_;
    int changedFrom_ = -1;
    int changedTo_ = -1;
};

} // namespace notara
