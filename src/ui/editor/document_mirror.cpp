#include "ui/editor/document_mirror.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <utility>

namespace notara {

QString DocumentMirror::read() const {
    QString text;
    for (QTextBlock block = document_.begin(); block.isValid(); block = block.next()) {
        if (block != document_.begin()) {
            text += u'\n';
        }
        text += block.text();
    }
    return text;
}

void DocumentMirror::readAll() {
    text_ = read();
    spare_ = QString();
    forgetChanges();
}

void DocumentMirror::forgetChanges() {
    changedFrom_ = -1;
    changedTo_ = -1;
}

void DocumentMirror::noteChanged(int position, int removed, int added, int length) {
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
}

bool DocumentMirror::follow(int position, int removed, int added) {
    const int length = document_.characterCount() - 1;
    noteChanged(position, removed, added, length);

    // The blocks the change touched, read again whole, replace their old text. A report that does
    // not add up to the document's length is never trusted: the text is read in full instead.
    const int end = position + added;
    const QTextBlock first = document_.findBlock(std::clamp(position, 0, length));
    const QTextBlock last = document_.findBlock(std::clamp(end, 0, length));
    const int start = first.position();
    const int newEnd = last.position() + last.length() - 1;
    const int oldEnd = newEnd - (added - removed);
    if (text_.size() + (added - removed) != length || !first.isValid() || !last.isValid() || start < 0 ||
        oldEnd < start || oldEnd > text_.size()) {
        QString text = read();
        const bool changed = text != text_;
        text_ = std::move(text);
        return changed;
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
    if (QStringView(text_).sliced(start, oldEnd - start) == segment) {
        return false;
    }
    splice(start, oldEnd - start, segment);
    return true;
}

void DocumentMirror::splice(qsizetype start, qsizetype removed, QStringView inserted) {
    if (text_.isDetached()) {
        text_.replace(start, removed, inserted.data(), inserted.size());
        return;
    }
    // The text is shared with the controller and the note, so the splice needs another buffer.
    // The one the text before last lived in is free again once they all moved on to the last text;
    // copying into it spares a long body a fresh allocation per keystroke, whose pages the system
    // would otherwise fault in one at a time.
    const qsizetype length = text_.size() - removed + inserted.size();
    QString next = std::exchange(spare_, QString());
    if (!next.isDetached() || next.capacity() < length) {
        next = QString();
        // Room to grow, so that typing on reuses the buffer.
        next.reserve(length + length / 64 + 64);
    }
    next.resize(length);
    QChar* out = next.data();
    const QChar* old = text_.constData();
    out = std::copy(old, old + start, out);
    out = std::copy(inserted.begin(), inserted.end(), out);
    std::copy(old + start + removed, old + text_.size(), out);
    spare_ = std::exchange(text_, std::move(next));
}

} // namespace notara
