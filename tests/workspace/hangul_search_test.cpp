#include "workspace/hangul_search.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <array>
#include <optional>
#include <random>
#include <vector>

namespace notara::test {
namespace {

// Splits a syllable into two or three conjoining letters, 한 into U+1112, U+1161 and U+11AB.
// Separate letters as typed on a keyboard, such as ㄱ, stay as they are.
QString decomposed(const QString& text) {
    return text.normalized(QString::NormalizationForm_D);
}

// The text is lower-cased here, before matches() gets it. The queries in the table are in lower
// case already.
bool finds(const QString& query, bool composing, const QString& text) {
    return SearchQuery(query, composing).matches(text.toLower());
}

TEST(HangulSearch, MatchesByTheKoreanRulesAndEverySubstring) {
    struct Case {
        QString query;
        bool composing;
        QString text;
        bool expected;
    };
    // The composing flag makes the difference in many pairs. While composing, 살 finds 사람 because
    // its ㄹ may still become the first letter of 람; once committed it does not. 닭 finds 달걀 by
    // giving up its last ㄱ, but not 다락, for which both ㄹ and ㄱ would have to move. 고 finds 과일
    // because ㅘ is typed as ㅗ and then ㅏ.
    const std::vector<Case> cases = {
        // Initial consonants run over consecutive syllables.
        {"ㅎㄱ", false, "한국어", true},
        {"ㄱㄴㄷ", false, "가나다라", true},
        {"ㄱㄷ", false, "가나다라", false},
        {"ㅇ", false, "ㅇㅇ 좋아요", true},
        {"ㄱ", false, "abc", false},
        // Double initials match only themselves, in both directions.
        {"ㄲ", false, "까치", true},
        {"ㄱ", false, "까치", false},
        {"ㄲ", false, "가치", false},
        {"ㅆㄹ", false, "쌀롱", true},
        {"ㅅㄹ", false, "쌀롱", false},
        // A letter that never begins a syllable is only itself.
        {"ㄳ", false, "몫", false},
        {"ㄳ", false, "ㄳ", true},
        // Typing toward 한국: every step finds it, committed characters compare exactly.
        {"ㅎ", true, "한국", true},
        {"하", true, "한국", true},
        {"한", true, "한국", true},
        {"한ㄱ", true, "한국", true},
        {"한구", true, "한국", true},
        {"한국", true, "한국", true},
        {"한국", false, "한국", true},
        {"하", false, "한국", false},
        {"한구", false, "한국", false},
        {"해", true, "한국", false},
        {"한", true, "하", false},
        // A final consonant still composing may become the next syllable's initial.
        {"한", true, "하나", true},
        {"한", true, "하다", false},
        {"살", true, "사람", true},
        {"살", false, "사람", false},
        // Compound finals: typing 닭 passes through 달, and 닭 itself may still split.
        {"다", true, "닭", true},
        {"달", true, "닭", true},
        {"닭", true, "닭", true},
        {"달", false, "닭", false},
        {"닭", true, "달걀", true},
        {"닭", true, "다락", false},
        {"닭", false, "달걀", false},
        {"ㄷ", false, "닭", true},
        // Compound vowels grow from their first letter.
        {"고", true, "과일", true},
        {"호", true, "회의", true},
        {"후", true, "회의", false},
        {"회", true, "회의", true},
        // Mixed queries, position by position, with Latin letters in any case.
        {"회의 ㅇㅈ", false, "주간 회의 일정", true},
        {"회의 ㅇㅈ", false, "회의일정", false},
        {"회의 ㅇ", true, "회의 일정", true},
        {"q3 ㅇㅅ", false, "Q3 예산", true},
        {"q3ㅇ", false, "Q3 예산", false},
        {"plan", false, "Buy a PLANT", true},
        {"pla", true, "plan", true},
        {"plx", true, "plan", false},
        // Decomposed text and queries compare in composed form.
        {"한국", false, decomposed("한국어"), true},
        {"ㅎㄱ", false, decomposed("한국어"), true},
        {"하", true, decomposed("한국어"), true},
        {decomposed("한국"), false, "한국어", true},
        {decomposed("한국"), false, decomposed("대한국"), true},
        {"한", false, QStringLiteral("하") + QChar(0x11AB), true}, // a syllable and a trailing jamo
        {"ㅎㄴ", false, QStringLiteral("하") + QChar(0x11AB) + QStringLiteral("나"), true},
        // What a plain substring test finds in the stored form still matches.
        {"e", false, decomposed("café"), true},
        {"é", false, decomposed("café"), true},
        {decomposed("é"), false, "café", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(finds(c.query, c.composing, c.text), c.expected)
            << c.query.toStdString() << (c.composing ? " (composing) in " : " in ") << c.text.toStdString();
    }
}

TEST(HangulSearch, AFieldsQueryIsTrimmedLowerCasedAndComposesOnlyAtItsEnd) {
    struct Case {
        TextEditingValue value;
        QString text;
        bool composing;
    };
    // What counts is whether the composing range reaches the end of the trimmed text. In the first
    // case it ends at 3, just before the trailing blank, and still composes; in the third it
    // covers 한 but 국 follows, so the query is committed. The empty range at 1 does not compose
    // either.
    const std::vector<Case> cases = {
        {{"  한 ", TextSelection::collapsed(3), TextRange{2, 3}}, "한", true},
        {{"ABC한", TextSelection::collapsed(4), TextRange{3, 4}}, "abc한", true},
        {{"한국 ", TextSelection::collapsed(1), TextRange{0, 1}}, "한국", false},
        {{"한", TextSelection::collapsed(1), TextRange{}}, "한", false},
        {{"한", TextSelection::collapsed(1), TextRange{1, 1}}, "한", false},
        {{"   ", TextSelection::collapsed(3), TextRange{}}, "", false},
    };
    for (const Case& c : cases) {
        const SearchQuery query = SearchQuery::fromField(c.value);
        EXPECT_EQ(query, SearchQuery(c.text, c.composing)) << c.value.text.toStdString();
    }
    // The range counts from the start of the untrimmed field, so the two leading blanks must not
    // shift it off the syllable.
    EXPECT_TRUE(
        SearchQuery::fromField({"  하", TextSelection::collapsed(3), TextRange{2, 3}}).matches("한국"));
}

TEST(HangulSearch, MatchRangesCoverEveryMatchInWholeCharacters) {
    using Ranges = std::vector<TextRange>;
    struct Case {
        QString query;
        bool composing;
        QString text;
        Ranges expected;
    };
    const QString hangulJamo = decomposed("한국어");
    const std::vector<Case> cases = {
        {"plan", false, "Plan the PLAN", {{0, 4}, {9, 13}}},
        // Matches do not overlap: each search goes on after the one before.
        {"aa", false, "aaaaa", {{0, 2}, {2, 4}}},
        {"ㅎㄱ", false, "한국어 한국", {{0, 2}, {4, 6}}},
        {"회의 ㅇㅈ", false, "주간 회의 일정", {{3, 8}}},
        {"한구", true, "한국어", {{0, 2}}},
        {"한구", false, "한국어", {}},
        // The final consonant moves on: the next syllable holds what was typed.
        {"한", true, "하나 한", {{0, 2}, {3, 4}}},
        // Syllables made of conjoining jamo are marked whole, whichever form the query is in.
        {"한국", false, hangulJamo, {{0, 6}}},
        {"ㅎㄱ", false, hangulJamo, {{0, 6}}},
        {decomposed("국"), false, "한국어", {{1, 2}}},
        // İ lowers to two units; positions are still those of the text as shown.
        {"stan", false, QString::fromUtf8("İstanbul"), {{1, 5}}},
        // A letter is marked with its accent.
        {"cafe", false, QString::fromUtf8("cafe\u0301 cafe"), {{0, 5}, {6, 10}}},
        {"xyz", false, "abc", {}},
        {"", false, "abc", {}},
    };
    for (const Case& c : cases) {
        const Ranges ranges = SearchQuery(c.query, c.composing).matchRanges(c.text);
        EXPECT_EQ(ranges, c.expected) << c.query.toStdString() << " in " << c.text.toStdString();
    }
}

TEST(HangulSearch, EachKeyTypedNarrowsTheSearch) {
    // 도서관, key by key, as a two-set keyboard composes it.
    const std::vector<SearchQuery> typed = {
        SearchQuery("ㄷ", true),     SearchQuery("도", true),     SearchQuery("돗", true),
        SearchQuery("도서", true),   SearchQuery("도석", true),   SearchQuery("도서고", true),
        SearchQuery("도서과", true), SearchQuery("도서관", true), SearchQuery("도서관", false),
    };
    // A final consonant can move on between two steps: 돗 becomes 도서 when its ㅅ starts the next
    // syllable. The later query has to count as narrower even so, although it does not begin with
    // the earlier text.
    for (std::size_t i = 1; i < typed.size(); ++i) {
        EXPECT_TRUE(typed[i].narrows(typed[i - 1])) << typed[i].text().toStdString();
        EXPECT_TRUE(typed[i].matches("시립 도서관")) << typed[i].text().toStdString();
    }
    // One query narrows another if it can match nothing the other misses. A composing 한 matches 한
    // and also 하나, so the committed 한 is narrower than it, but not the reverse. By the same rule
    // 가한 while composing finds 가하나, which holds no 한 at all. A plain substring is wider wherever
    // it stands, as lan is in plant.
    EXPECT_FALSE(SearchQuery("하", true).narrows(SearchQuery("한", true)));
    EXPECT_TRUE(SearchQuery("한", false).narrows(SearchQuery("한", true)));
    EXPECT_FALSE(SearchQuery("한", true).narrows(SearchQuery("한", false)));
    EXPECT_FALSE(SearchQuery("가한", true).narrows(SearchQuery("한", false)));
    EXPECT_TRUE(SearchQuery("ㅎㄱ", false).narrows(SearchQuery("ㅎ", false)));
    EXPECT_FALSE(SearchQuery("ㅎ", false).narrows(SearchQuery("하", false)));
    EXPECT_TRUE(SearchQuery("plant", false).narrows(SearchQuery("lan", false)));
}

// A second, deliberately plain matcher: syllables are taken apart by Unicode decomposition and
// compared as strings of typed keys.
class ReferenceMatcher {
public:
    // Expects composed text and tries each position in turn. An empty query matches anything, even
    // an empty text.
    bool matches(const QString& text, const QString& query, bool composing) const {
        if (query.isEmpty()) {
            return true;
        }
        // The bound leaves room for the whole query, so matchesAt() can read one text character
        // per query character without checking. A query longer than the text gets no position and
        // fails.
        for (qsizetype at = 0; at + query.size() <= text.size(); ++at) {
            if (matchesAt(text, at, query, composing)) {
                return true;
            }
        }
        return false;
    }

    // The keys typed for a character: a syllable's letters, compounds split; anything else itself.
    QString keys(QChar c) const {
        const QString jamo = decomposed(QString(c));
        // Something other than a syllable may decompose too, as é does into a letter and an
        // accent; the range check sends it back whole.
        if (jamo.size() < 2 || !isConjoining(jamo[0])) {
            return QString(c);
        }
        // The letters' code points, less the start of their range, are the indexes into the
        // tables. For 한 they are 18, 0 and 3, which gives ㅎ, ㅏ and ㄴ.
        QString keys = QString(kInitials[jamo[0].unicode() - 0x1100]) + kVowels[jamo[1].unicode() - 0x1161];
        if (jamo.size() == 3) {
            keys += kFinals[jamo[2].unicode() - 0x11A8];
        }
        return keys;
    }
    // A syllable has at least an initial and a vowel, so two keys or more; keys() returns anything
    // else as a single character.
    bool isSyllable(QChar c) const { return keys(c).size() > 1; }
    bool isInitial(QChar c) const { return kInitials.contains(c); }

private:
    static bool isConjoining(QChar c) { return c.unicode() >= 0x1100 && c.unicode() < 0x1200; }

    // A consonant that can begin a syllable: itself or a syllable that begins with it.
    bool acceptsInitial(QChar consonant, QChar c) const {
        // A double initial is one key in the tables, so ㄱ does not accept 까, whose first key is ㄲ.
        return c == consonant || (isSyllable(c) && keys(c).front() == consonant);
    }
    bool matchesAt(const QString& text, qsizetype at, const QString& query, bool composing) const {
        for (qsizetype i = 0; i < query.size(); ++i) {
            const QChar q = query[i];
            const QChar t = text[at + i];
            const bool last = i == query.size() - 1;
            // Comes before the composing rule: a lone consonant at the end of a query is an
            // initial whether or not it is still being composed.
            if (isInitial(q)) {
                if (!acceptsInitial(q, t)) {
                    return false;
                }
            } else if (last && composing && isSyllable(q)) {
                const QString typed = keys(q);
                // More keys may follow the ones typed: 하 is ㅎㅏ and begins 한, ㅎㅏㄴ. Compound vowels
                // are covered as well, since ㄱㅗ begins 과, ㄱㅗㅏ.
                const bool grows = isSyllable(t) && keys(t).startsWith(typed);
                const bool next = at + i + 1 < text.size();
                // The last key is taken as the next syllable's initial. For 살 in 사람, the keys of 사
                // plus ㄹ equal those of 살, and 람 begins with ㄹ. A query ending in a vowel cannot
                // match this way. The test of next stands first because the last operand reads one
                // character past the current one.
                const bool moved = next && isSyllable(t) && isInitial(typed.back()) &&
                                   keys(t) + typed.back() == typed &&
                                   acceptsInitial(typed.back(), text[at + i + 1]);
                if (t != q && !grows && !moved) {
                    return false;
                }
            } else if (t != q) {
                return false;
            }
        }
        return true;
    }

    // The three tables follow the Unicode order of the conjoining letters, and keys() indexes them
    // by code point, so no entry may be moved or left out.
    const QString kInitials = QStringLiteral("ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ");
    const QStringList kVowels = {"ㅏ",   "ㅐ",   "ㅑ",   "ㅒ",   "ㅓ",   "ㅔ",   "ㅕ",
                                 "ㅖ",   "ㅗ",   "ㅗㅏ", "ㅗㅐ", "ㅗㅣ", "ㅛ",   "ㅜ",
                                 "ㅜㅓ", "ㅜㅔ", "ㅜㅣ", "ㅠ",   "ㅡ",   "ㅡㅣ", "ㅣ"};
    // Compound finals are written as the two keys that type them, which lets their second
    // consonant move on alone. ㄲ and ㅆ stay one key.
    const QStringList kFinals = {"ㄱ",   "ㄲ",   "ㄱㅅ", "ㄴ",   "ㄴㅈ", "ㄴㅎ", "ㄷ", "ㄹ", "ㄹㄱ",
                                 "ㄹㅁ", "ㄹㅂ", "ㄹㅅ", "ㄹㅌ", "ㄹㅍ", "ㄹㅎ", "ㅁ", "ㅂ", "ㅂㅅ",
                                 "ㅅ",   "ㅆ",   "ㅇ",   "ㅈ",   "ㅊ",   "ㅋ",   "ㅌ", "ㅍ", "ㅎ"};
};

// Texts and queries over a small alphabet, so that matches of every kind are frequent.
class RandomHangul {
public:
    // Builds 5 x 4 x 6 = 120 syllables. Such a small set makes texts repeat letters often enough
    // for chance matches and near misses.
    explicit RandomHangul(std::uint32_t seed) : rng_(seed) {
        // Initials ㄱ ㄲ ㄴ ㄹ ㅎ; vowels ㅏ ㅗ ㅘ ㅢ; no final or ㄱ ㄴ ㄹ ㄺ ㅆ.
        for (const char16_t initial : {0x1100, 0x1101, 0x1102, 0x1105, 0x1112}) {
            for (const char16_t vowel : {0x1161, 0x1169, 0x116A, 0x1174}) {
                // Zero stands for no final consonant and must not be appended as a character.
                for (const char16_t final : {0, 0x11A8, 0x11AB, 0x11AF, 0x11B0, 0x11BB}) {
                    QString jamo = QString(QChar(initial)) + QChar(vowel);
                    if (final != 0) {
                        jamo += QChar(final);
                    }
                    // Composed back into a single QChar, on which text() and the reference rely.
                    syllables_.append(jamo.normalized(QString::NormalizationForm_C));
                }
            }
        }
    }

    // The length is drawn from 0 to maxLength, so empty texts occur too.
    QString text(int maxLength) {
        QString text;
        for (int i = below(maxLength + 1); i > 0; --i) {
            text += character();
        }
        return text;
    }

    // A query made from a stretch of `text` (or made up), some syllables given as their initials and,
    // when composing, the last one cut back to fewer keys.
    QString query(const QString& text, bool composing, const ReferenceMatcher& reference) {
        QString query;
        // One query in four is made up without regard to the text, which provides misses. An empty
        // text has to take this path, as there is no position in it to draw.
        if (text.isEmpty() || below(4) == 0) {
            query = this->text(3);
        } else {
            const int start = below(int(text.size()));
            // Takes one to four characters; mid() gives fewer where the text ends sooner.
            query = text.mid(start, 1 + below(4));
            // The next syllable's initial typed as a final, the way it is composed before its vowel.
            const qsizetype next = start + query.size();
            if (composing && next < text.size() && below(2) == 0) {
                // From 가나 with 가 taken, this gives 간. It is returned at once, since the steps
                // below could turn it into an initial or cut it back and undo the case.
                if (const std::optional<QChar> moved = withFinal(query.back(), text[next], reference)) {
                    query.back() = *moved;
                    return query;
                }
            }
        }
        for (QChar& c : query) {
            if (reference.isSyllable(c) && below(3) == 0) {
                c = reference.keys(c).front();
            }
        }
        if (composing && !query.isEmpty() && reference.isSyllable(query.back())) {
            const QString keys = reference.keys(query.back());
            QStringList shorter;
            for (const QString& syllable : syllables_) {
                // Collects the syllables that could have been on screen on the way to this one:
                // for 갉, typed ㄱㅏㄹㄱ, these are 가, 갈 and 갉 itself.
                if (keys.startsWith(reference.keys(syllable[0]))) {
                    shorter.append(syllable);
                }
            }
            // The lone initial is the first step of typing, and it keeps the list from being empty
            // when the syllable's keys match nothing in the alphabet.
            shorter.append(keys.left(1));
            query.back() = shorter[below(int(shorter.size()))][0];
        }
        return query;
    }

    // Gives 0 to bound - 1, so bound has to be at least 1: the distribution is not defined for an
    // upper end below its lower one.
    int below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(rng_); }

private:
    // `syllable` with the initial consonant of `next` added as its final, where that makes a syllable.
    static std::optional<QChar> withFinal(QChar syllable, QChar next, const ReferenceMatcher& reference) {
        // The next character may also be a lone initial, as it can begin a syllable just as well.
        if (!reference.isSyllable(syllable) || !(reference.isSyllable(next) || reference.isInitial(next))) {
            return std::nullopt;
        }
        struct Final {
            char16_t had;
            QChar consonant;
            char16_t becomes;
        };
        // Lists the final there was, with 0 for none, the consonant typed next and the final they
        // form. 갈 and ㄱ, for example, match the entry from 0x11AF to 0x11B0 and give 갉. The first
        // five entries cover the alphabet's initials, the others its compounds.
        const std::array<Final, 8> finals = {{{0, u'ㄱ', 0x11A8},
                                              {0, u'ㄲ', 0x11A9},
                                              {0, u'ㄴ', 0x11AB},
                                              {0, u'ㄹ', 0x11AF},
                                              {0, u'ㅎ', 0x11C2},
                                              {0x11AF, u'ㄱ', 0x11B0},
                                              {0x11AF, u'ㅎ', 0x11B6},
                                              {0x11AB, u'ㅎ', 0x11AD}}};
        QString jamo = decomposed(QString(syllable));
        const char16_t had = jamo.size() == 3 ? jamo[2].unicode() : 0;
        const QChar consonant = reference.keys(next).front();
        for (const Final& final : finals) {
            if (final.had == had && final.consonant == consonant) {
                // Keeps the initial and vowel and drops the old final, which the new one already
                // contains.
                jamo = jamo.left(2) + QChar(final.becomes);
                return jamo.normalized(QString::NormalizationForm_C)[0];
            }
        }
        // Reached when the final cannot take the consonant, as with the ㅆ of 갔.
        return std::nullopt;
    }

    QString character() {
        // Seven characters in ten are syllables; the rest are lone letters, a Latin letter and
        // blanks in equal shares. ㄺ is among the letters because it cannot begin a syllable and so
        // matches only itself.
        switch (below(10)) {
        case 0:
            return QStringLiteral("ㄱㄲㄴㄹㅎㄺ").mid(below(6), 1);
        case 1:
            return QStringLiteral("a");
        case 2:
            return QStringLiteral(" ");
        default:
            return syllables_[below(int(syllables_.size()))];
        }
    }

    // Member state that each draw advances, so the results depend on the order of calls: one more
    // draw anywhere changes the texts and queries after it.
    std::mt19937 rng_;
    QStringList syllables_;
};

TEST(HangulSearch, AgreesWithAPlainReferenceOnRandomHangul) {
    const ReferenceMatcher reference;
    // The fixed seed makes a failing round come up again on the next run of the same build.
    RandomHangul random(20261215);
    int found = 0;
    int missed = 0;
    for (int round = 0; round < 20000; ++round) {
        const QString text = random.text(12);
        const bool composing = random.below(2) == 0;
        const QString query = random.query(text, composing, reference);
        const bool expected = reference.matches(text, query, composing);
        (expected ? found : missed) += 1;
        const SearchQuery search(query, composing);
        ASSERT_EQ(search.matches(text), expected)
            << query.toStdString() << (composing ? " (composing) in " : " in ") << text.toStdString();
        // The reference gets the composed text alone; the decomposed form has to give the same
        // answer, which shows that the storage form does not affect the search.
        ASSERT_EQ(search.matches(decomposed(text)), expected)
            << query.toStdString() << (composing ? " (composing) in decomposed " : " in decomposed ")
            << text.toStdString();
    }
    // Both outcomes must be common, or the comparison says little.
    EXPECT_GT(found, 4000);
    EXPECT_GT(missed, 3000);
}

// What is marked is what matched: every range holds a match, and a text has ranges exactly when it
// matches.
TEST(HangulSearch, MatchRangesAgreeWithMatchingOnRandomHangul) {
    const ReferenceMatcher reference;
    RandomHangul random(20270103);
    for (int round = 0; round < 5000; ++round) {
        const QString source = random.text(12);
        const bool composing = random.below(2) == 0;
        const SearchQuery search(random.query(source, composing, reference), composing);
        for (const QString& text : {source, decomposed(source)}) {
            const std::vector<TextRange> ranges = search.matchRanges(text);
            // An empty query is no search: it matches everything and marks nothing.
            ASSERT_EQ(!ranges.empty(), !search.isEmpty() && search.matches(text.toLower()))
                << search.text().toStdString() << " in " << text.toStdString();
            int end = 0;
            for (const TextRange& range : ranges) {
                ASSERT_LE(end, range.start);
                ASSERT_TRUE(search.matches(text.mid(range.start, range.end - range.start).toLower()))
                    << search.text().toStdString() << " in " << text.toStdString();
                end = range.end;
            }
        }
    }
}

// Tests the promise that lets a search look again only among earlier results: whatever the
// narrower query finds, the wider one found too. A pair that narrows() turns down is not examined,
// so an overcautious answer would not fail here.
TEST(HangulSearch, ANarrowingQueryMatchesOnlyWhatTheWiderOneMatched) {
    const ReferenceMatcher reference;
    RandomHangul random(7);
    std::vector<QString> texts;
    // Made once and used for all pairs, so a claim is tried on many texts besides the one its
    // query came from.
    for (int i = 0; i < 200; ++i) {
        texts.push_back(random.text(12));
    }
    int narrowing = 0;
    for (int round = 0; round < 3000; ++round) {
        const QString& source = texts[std::size_t(random.below(int(texts.size())))];
        const bool composing = random.below(2) == 0;
        const QString longer = random.query(source, composing, reference);
        // The wider query: the longer one cut short, typed up to a key earlier, or another one.
        const bool widerComposing = random.below(2) == 0;
        // Two times in three the wider query is cut from the longer one, since unrelated queries
        // seldom narrow each other.
        const QString wider = random.below(3) == 0 ? random.query(source, widerComposing, reference)
                                                   : random.query(longer, widerComposing, reference);
        const SearchQuery narrow(longer, composing);
        const SearchQuery wide(wider, widerComposing);
        if (!narrow.narrows(wide)) {
            continue;
        }
        ++narrowing;
        for (const QString& text : texts) {
            if (narrow.matches(text)) {
                ASSERT_TRUE(wide.matches(text)) << longer.toStdString() << " narrows " << wider.toStdString()
                                                << " but not in " << text.toStdString();
            }
        }
    }
    // Skipped pairs prove nothing; without this bound the test would pass even if narrows() always
    // said no.
    EXPECT_GT(narrowing, 500);
}

} // namespace
} // namespace notara::test
