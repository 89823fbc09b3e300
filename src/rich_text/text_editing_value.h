#pragma once

#include <QString>

#include <algorithm>

namespace notara {

// A stretch of UTF-16 positions. A negative start or end makes it invalid; the empty range, used
// when nothing is being composed, is -1 to -1.
struct TextRange {
    int start = -1;
    int end = -1;

    static constexpr TextRange collapsed(int offset) { return {offset, offset}; }

    constexpr bool isValid() const { return start >= 0 && end >= 0; }
    constexpr bool isCollapsed() const { return start == end; }
    constexpr bool operator==(const TextRange&) const = default;
};

// The selection of a text field: `base` is where it was started, `extent` where the cursor is.
// Either may be the smaller; a negative one makes the selection invalid (no selection at all).
struct TextSelection {
    int base = -1;
    int extent = -1;

    static constexpr TextSelection collapsed(int offset) { return {offset, offset}; }

    constexpr int start() const { return std::min(base, extent); }
    constexpr int end() const { return std::max(base, extent); }
    constexpr bool isValid() const { return base >= 0 && extent >= 0; }
    constexpr bool isCollapsed() const { return base == extent; }
    constexpr bool operator==(const TextSelection&) const = default;
};

// What a text field shows and edits: the text, the selection and the stretch an input method is
// still composing.
struct TextEditingValue {
    QString text;
    TextSelection selection;
    TextRange composing;

    // The composing range lies within the text and runs forwards.
    bool isComposingRangeValid() const {
        return composing.isValid() && composing.start <= composing.end && composing.end <= text.size();
    }
    bool operator==(const TextEditingValue&) const = default;
};

} // namespace notara
