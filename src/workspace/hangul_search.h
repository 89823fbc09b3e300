#pragma once

#include "rich_text/text_editing_value.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace notara {

// What a lower-cased search text needs beside itself so that Korean queries find it quickly. Both
// stay empty for a text that is already composed and holds no Hangul syllable, so such notes cost
// nothing extra.
struct SearchKey {
    // The text in composed form (NFC); null when it already is.
    QString composed;
    // One byte per code unit of the composed text, the same for a syllable and its initial
    // consonant (ㄱ…ㅎ), so that a position in one is the same position in the other: where a query
    // can match, its own bytes occur here. Empty when the composed text holds no syllable.
    std::string initials;

    static SearchKey of(const QString& lowered);
};

// A search query with the Korean-aware rules on top of the plain substring test:
// - a Hangul consonant ㄱ…ㅎ that can begin a syllable also matches any syllable beginning with it
//   (ㄲ ㄸ ㅃ ㅆ ㅉ only their own), so "ㅎㄱ" finds 한국 and "회의 ㅇㅈ" finds 회의 일정;
// - a last syllable that the input method is still composing matches every syllable it can still
//   grow into ("하" finds 한 and 할, not 해), and also the syllable it leaves behind when its final
//   consonant moves on to the next syllable ("살" finds 사람, "닭" finds 달걀), as it will once the
//   next vowel is typed;
// - text and query are also compared in composed form, so decomposed jamo match as well.
// Everything else is compared exactly, so whatever contains the query as a substring still matches.
class SearchQuery {
public:
    SearchQuery() = default;
    // `lowered` is already trimmed and lower-cased; `composingLast` says whether its last character
    // is still being composed by an input method.
    explicit SearchQuery(const QString& lowered, bool composingLast = false);
    // The query of a search field: its text trimmed and lower-cased, composing where the field is.
    static SearchQuery fromField(const TextEditingValue& value);

    const QString& text() const { return plain_.text; }
    bool isComposingLast() const { return composingLast_; }
    bool isEmpty() const { return plain_.text.isEmpty(); }

    // Whether the query occurs in `lowered`, whose key is `key`.
    bool matches(const QString& lowered, const SearchKey& key) const;
    bool matches(const QString& lowered) const { return matches(lowered, SearchKey::of(lowered)); }

    // Where the query occurs in `text` (as shown, in any case and normalisation form), in UTF-16
    // code units of `text`, in order and without overlaps: exactly the places that make matches()
    // true for its lowered form, each widened to whole characters (a syllable composed from jamo
    // covers all of them). Empty for an empty query.
    std::vector<TextRange> matchRanges(const QString& text) const;

    // Whether every text this query matches is also matched by `previous`, so that a search for
    // this one only has to look through what `previous` found.
    bool narrows(const SearchQuery& previous) const;

    bool operator==(const SearchQuery& other) const {
        return plain_.text == other.plain_.text && composingLast_ == other.composingLast_;
    }

private:
    // What one query character accepts in the text.
    struct Position {
        enum class Kind : std::uint8_t {
            Exact,   // this character only
            Initial, // this consonant, or a syllable beginning with it
            Prefix,  // this syllable still being composed
        };
        Kind kind = Kind::Exact;
        char16_t ch = 0;
    };
    // The query in one normalisation form.
    struct Form {
        QString text;
        // The text as a note's initials would show it: candidates for a match are found there.
        std::string initials;
        std::vector<Position> positions;
        // Only exact positions: a plain substring test says everything.
        bool plain = true;

        Form() = default;
        Form(const QString& text, bool composingLast);
        // `key` is the search key of `text`, or null when there is none to hand.
        bool matchesIn(const QString& text, const SearchKey* key) const;
        bool matchesAt(const QString& text, qsizetype at) const { return matchEnd(text, at) >= 0; }
        // Where a match that starts at `at` ends, or -1 when none starts there.
        qsizetype matchEnd(const QString& text, qsizetype at) const;
        // Every match, left to right, each search going on after the one before.
        void findAll(const QString& text, std::vector<TextRange>& found) const;
        bool implies(const Form& previous) const;
    };

    Form plain_;
    // Present only when the composed form of the query differs.
    std::optional<Form> composed_;
    bool composingLast_ = false;
};

} // namespace notara
