#include "rich_text/rich_note_editing_controller.h"

#include "rich_text/common_span.h"

#include <algorithm>
#include <cstddef>

namespace notara {

namespace {

// A composing range that actually holds composed text.
bool isComposingText(TextRange range) {
    return range.isValid() && !range.isCollapsed();
}

} // namespace

RichNoteEditingController::RichNoteEditingController(QObject* parent) : QObject(parent) {}

void RichNoteEditingController::setValue(const TextEditingValue& value) {
    if (value == value_) {
        return;
    }
    value_ = value;
    notifyChanged();
}

void RichNoteEditingController::setText(const QString& text) {
    setValue(TextEditingValue{text, {}, {}});
}

void RichNoteEditingController::setSelection(TextSelection selection) {
    TextEditingValue next = value_;
    next.selection = selection;
    setValue(next);
}

void RichNoteEditingController::loadDocument(const StyledBody& body) {
    replaceDocument(body, TextSelection{});
}

void RichNoteEditingController::restore(const StyledBody& body, TextSelection selection) {
    replaceDocument(body, selection);
}

void RichNoteEditingController::replaceDocument(const StyledBody& body, TextSelection selection) {
    // With the previous text set to the new one, the text change below is not taken for an edit.
    lastText_ = body.text;
    styles_ = body.styles;
    // A body whose masks do not match its text would break every later splice; missing masks
    // are plain.
    styles_.resize(std::size_t(body.text.size()), StyleMask(0));
    pendingStyle_.reset();
    selectionBeforeEdit_ = TextSelection{};
    lastSelection_ = selection;
    value_ = TextEditingValue{body.text, selection, {}};
    // Always tell the field: a body with the same text as before may still carry other styles.
    notifyChanged();
}

StyledBody RichNoteEditingController::document() const {
    return StyledBody(value_.text, styles_);
}

void RichNoteEditingController::toggle(NoteStyle style) {
    const StyleMask bit = styleBit(style);
    const TextSelection selection = value_.selection;
    const int length = int(styles_.size());
    if (selection.isValid() && !selection.isCollapsed()) {
        const auto first = styles_.begin() + std::min(selection.start(), length);
        const auto last = styles_.begin() + std::min(selection.end(), length);
        const bool allHaveIt = std::all_of(first, last, [bit](StyleMask mask) { return (mask & bit) != 0; });
        std::for_each(first, last,
                      [&](StyleMask& mask) { mask = StyleMask(allHaveIt ? mask & ~bit : mask | bit); });
        pendingStyle_.reset();
        notifyChanged();
        return;
    }
    const int cursor = std::min(selection.isValid() ? selection.extent : length, length);
    const StyleMask current = pendingStyle_ ? *pendingStyle_
                              : cursor == 0 ? 0
                                            : styles_[std::size_t(cursor - 1)];
    pendingStyle_ = StyleMask(current ^ bit);
    notifyChanged();
}

std::vector<StyledRun> RichNoteEditingController::runs(bool withComposing) const {
    if (withComposing && value_.isComposingRangeValid()) {
        return splitStyledRuns(styles_, value_.composing.start, value_.composing.end);
    }
    return splitStyledRuns(styles_);
}

void RichNoteEditingController::notifyChanged() {
    // The masks are brought in step before anyone else hears of the change.
    trackEdit();
    emit changed();
}

void RichNoteEditingController::trackEdit() {
    const QString& now = value_.text;
    if (now == lastText_) {
        // Moving the cursor or changing the selection drops a typing style chosen for the old spot.
        if (lastSelection_.isValid() && value_.selection != lastSelection_) {
            pendingStyle_.reset();
        }
        lastSelection_ = value_.selection;
        lastComposing_ = value_.composing;
        return;
    }

    const QString& old = lastText_;
    const qsizetype shorter = std::min(old.size(), now.size());
    qsizetype pos = qsizetype(commonPrefixLength(old.constData(), now.constData(), std::size_t(shorter)));
    // Typed text that repeats its neighbours ("a" typed into "aa") matches either way; the cursor
    // says where it really went.
    if (lastSelection_.isValid() && lastSelection_.start() < pos) {
        pos = lastSelection_.start();
    }
    if (value_.selection.isValid() && value_.selection.start() < pos) {
        pos = value_.selection.start();
    }
    const bool wasComposing = isComposingText(lastComposing_);
    if (wasComposing && std::min(lastComposing_.start, lastComposing_.end) < pos) {
        pos = std::min(lastComposing_.start, lastComposing_.end);
    }
    // A selection typed over, or a previous composition, is replaced whole even where the new
    // text happens to repeat part of it.
    qsizetype replacedEnd = pos;
    if (lastSelection_.isValid() && lastSelection_.end() > pos) {
        replacedEnd = lastSelection_.end();
    }
    if (wasComposing && std::max(lastComposing_.start, lastComposing_.end) > replacedEnd) {
        replacedEnd = std::max(lastComposing_.start, lastComposing_.end);
    }
    const std::size_t suffix = commonSuffixLength(
        old.constData(), std::size_t(old.size()), now.constData(), std::size_t(now.size()),
        std::size_t(std::max<qsizetype>(0, std::min(old.size() - replacedEnd, now.size() - pos))));
    const qsizetype oldEnd = old.size() - qsizetype(suffix);
    const qsizetype newEnd = now.size() - qsizetype(suffix);

    StyleMask mask = 0;
    if (pendingStyle_) {
        mask = *pendingStyle_;
    } else if (pos < oldEnd) {
        mask = styles_[std::size_t(pos)];
    } else if (pos == 0) {
        mask = styles_.empty() ? StyleMask(0) : styles_.front();
    } else {
        mask = styles_[std::size_t(pos - 1)];
    }

    const auto first = styles_.begin() + pos;
    const qsizetype removed = oldEnd - pos;
    const qsizetype inserted = newEnd - pos;
    std::fill_n(first, std::min(removed, inserted), mask);
    if (inserted < removed) {
        styles_.erase(first + inserted, first + removed);
    } else if (inserted > removed) {
        styles_.insert(first + removed, std::size_t(inserted - removed), mask);
    }

    lastText_ = now;
    selectionBeforeEdit_ = lastSelection_;
    lastSelection_ = value_.selection;
    lastComposing_ = value_.composing;
}

} // namespace notara
