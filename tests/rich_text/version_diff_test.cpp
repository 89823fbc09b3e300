/*
 * Tests the comparison of two versions of a note, from single strings up to whole notes with tags,
 * colours and a checklist. Fixed cases turn a diff into one marked-up line and match it against a
 * hand-written string, while expectWellFormed checks rules that need no known answer, so it also
 * serves random and very long texts. Lengths, offsets and style masks are counted in UTF-16 units,
 * but the inserted and deleted totals are in whole user-visible characters, and many cases exist
 * to keep these two apart. The tests share no changing state, so they can run in any order.
 */
#include "rich_text/version_diff.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTextBoundaryFinder>

#include <cctype>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace notara {
namespace {

// The segments in one line: [-deleted-], {+inserted+}, <~restyled~>, same text as it is.
QString render(const TextDiff& diff) {
    // Masks leave no trace in this line, so a test that cares which style was set has to look at
    // the segments as well.
    QString out;
    for (const DiffSegment& segment : diff.segments) {
        switch (segment.kind) {
        case SegmentKind::same:
            out += segment.text;
            break;
        case SegmentKind::deleted:
            out += "[-" + segment.text + "-]";
            break;
        case SegmentKind::inserted:
            out += "{+" + segment.text + "+}";
            break;
        case SegmentKind::restyled:
            out += "<~" + segment.text + "~>";
            break;
        }
    }
    return out;
}

// Collects the offsets, in UTF-16 units, at which a cut may fall. For "a👍🏽b" the units are 1, 4
// and 1, so the result is {0, 1, 5, 6} and a cut at 3 would split the emoji.
std::set<qsizetype> characterBoundaries(const QString& text) {
    std::set<qsizetype> bounds{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // The finder starts at 0, which the set already holds, and gives -1 once it has passed the
    // end, which stops the loop. For a text that is not empty the last offset stored is its
    // length.
    for (qsizetype b = finder.toNextBoundary(); b >= 0; b = finder.toNextBoundary()) {
        bounds.insert(b);
    }
    return bounds;
}

// There is one boundary more than there are characters: "\r\n" has {0, 2} and counts as 1, and an
// empty text has just {0} and counts as 0.
qsizetype characterCount(const QString& text) {
    return qsizetype(characterBoundaries(text).size()) - 1;
}

// What every comparison must give, whatever the texts: the segments spell both versions with
// their masks, no two neighbours are of one kind, every cut falls between whole characters of the
// text it is in, and the counts count the characters of the changed segments.
void expectWellFormed(const TextDiff& diff, const StyledBody& older, const StyledBody& newer, bool styled) {
    // Both versions are rebuilt from the diff alone, so text that was lost, doubled or put in the
    // wrong order shows up here.
    const StyledBody olderBack = diff.older();
    const StyledBody newerBack = diff.newer();
    EXPECT_EQ(olderBack.text, older.text);
    EXPECT_EQ(newerBack.text, newer.text);
    // A diff of bare texts carries no masks, so there is nothing to compare them with.
    if (styled) {
        EXPECT_EQ(olderBack.styles, older.styles);
        EXPECT_EQ(newerBack.styles, newer.styles);
    }
    // Boundaries come from the full texts and not from the segments, because what stands before a
    // cut can decide whether it splits a character.
    const std::set<qsizetype> olderBounds = characterBoundaries(older.text);
    const std::set<qsizetype> newerBounds = characterBoundaries(newer.text);
    // Running ends of the segments read so far, a in the older text and b in the newer one. Same
    // and restyled segments move both, deleted moves a and inserted moves b.
    qsizetype a = 0;
    qsizetype b = 0;
    std::int64_t inserted = 0;
    std::int64_t deleted = 0;
    for (std::size_t i = 0; i < diff.segments.size(); ++i) {
        const DiffSegment& segment = diff.segments[i];
        EXPECT_FALSE(segment.text.isEmpty());
        // Two neighbours of one kind should have been merged into a single segment.
        if (i > 0) {
            EXPECT_NE(diff.segments[i - 1].kind, segment.kind) << i;
        }
        // With styles there is one mask for each UTF-16 unit, so a lone 👍🏽 needs four. Without
        // styles the list has to be empty.
        EXPECT_EQ(segment.masks.size(), styled ? std::size_t(segment.text.size()) : 0u);
        // The earlier masks are kept just for restyled text, where the one stretch has two sets of
        // styles. Deleted text has its old masks in the ordinary list.
        EXPECT_EQ(segment.oldMasks.size(),
                  segment.kind == SegmentKind::restyled && styled ? std::size_t(segment.text.size()) : 0u);
        // A restyled segment with equal lists would report a change that is none. Since both lists
        // are empty in a comparison without styles, this also rules out restyled segments there.
        if (segment.kind == SegmentKind::restyled) {
            EXPECT_NE(segment.masks, segment.oldMasks);
        }
        if (segment.kind != SegmentKind::inserted) {
            a += segment.text.size();
            EXPECT_TRUE(olderBounds.count(a)) << "older cut inside a character at " << a;
        }
        if (segment.kind != SegmentKind::deleted) {
            b += segment.text.size();
            EXPECT_TRUE(newerBounds.count(b)) << "newer cut inside a character at " << b;
        }
        // Restyled text is in neither total, as no character was typed or removed.
        if (segment.kind == SegmentKind::inserted) {
            inserted += characterCount(segment.text);
        } else if (segment.kind == SegmentKind::deleted) {
            deleted += characterCount(segment.text);
        }
    }
    EXPECT_EQ(diff.insertedCharacters, inserted);
    EXPECT_EQ(diff.deletedCharacters, deleted);
}

// One pair of UTF-8 texts with the line that render should give for their diff. The two numbers
// count whole characters, so a changed skin tone is 1 and 1 although several units differ.
struct TextCase {
    const char* name;
    const char* older;
    const char* newer;
    const char* expected;
    int inserted;
    int deleted;
};

// Spaces count as characters: "black " gives 6 and "중요한 " gives 4. Where letters are composed of
// several code points, the whole letter is replaced even if a single code point changed, as in the
// jamo and accent cases.
const std::vector<TextCase> kTextCases = {
    {"English insertion", "The cat sat.", "The black cat sat.", "The {+black +}cat sat.", 6, 0},
    {"English deletion", "Buy milk and eggs", "Buy eggs", "Buy [-milk and -]eggs", 0, 9},
    // The shared "e" is too short to stand between the two halves of one replaced word.
    {"English replacement", "I like tea", "I like coffee", "I like [-tea-]{+coffee+}", 6, 3},
    {"edits far apart", "alpha beta gamma delta", "alpha BETA gamma delta!",
     "alpha [-beta-]{+BETA+} gamma delta{+!+}", 5, 4},
    {"Korean syllable changed inside a word", "한국어 문장", "한극어 문장", "한[-국-]{+극+}어 문장", 1, 1},
    {"Korean syllable changed among words", "회의 일정 공유", "회의 결정 공유", "회의 [-일-]{+결+}정 공유", 1,
     1},
    {"Korean word inserted", "오늘 회의", "오늘 중요한 회의", "오늘 {+중요한 +}회의", 4, 0},
    {"Korean final consonant added", "가다", "각다", "[-가-]{+각+}다", 1, 1},
    {"emoji skin tone is one character", "Nice 👍🏽!", "Nice 👍🏿!", "Nice [-👍🏽-]{+👍🏿+}!",
     1, 1},
    {"emoji family joined by ZWJ", "👨‍👩‍👧 home", "👨‍👩‍👦 home",
     "[-👨‍👩‍👧-]{+👨‍👩‍👦+} home", 1, 1},
    {"decomposed jamo are one syllable", "\u1112\u1161\u11AB글", "\u1112\u1161\u11B7글",
     "[-\u1112\u1161\u11AB-]{+\u1112\u1161\u11B7+}글", 1, 1},
    {"jamo vowel appended to a syllable", "\u1112\u1161 x", "\u1112\u1161\u11AB x",
     "[-\u1112\u1161-]{+\u1112\u1161\u11AB+} x", 1, 1},
    {"combining accent removed", "caf\u0065\u0301 time", "cafe time", "caf[-\u0065\u0301-]{+e+} time", 1, 1},
    {"line ending CRLF to LF", "a\r\nb", "a\nb", "a[-\r\n-]{+\n+}b", 1, 1},
    {"flag among flags", "🇰🇷🇯🇵", "🇰🇷🇺🇸", "🇰🇷[-🇯🇵-]{+🇺🇸+}", 1, 1},
    {"identical", "same text", "same text", "same text", 0, 0},
    {"both empty", "", "", "", 0, 0},
    {"from nothing", "", "새 글", "{+새 글+}", 3, 0},
    {"to nothing", "old", "", "[-old-]", 0, 3},
};

class TextComparison : public testing::TestWithParam<TextCase> {};

// Runs each pair twice, first as bare texts and then as bodies without styles. Both ways must give
// the same line, so a change to one path that the other does not follow fails here.
TEST_P(TextComparison, SegmentsAsExpected) {
    const TextCase& c = GetParam();
    const QString older = QString::fromUtf8(c.older);
    const QString newer = QString::fromUtf8(c.newer);
    const TextDiff title = compareTexts(older, newer);
    EXPECT_EQ(render(title), QString::fromUtf8(c.expected));
    EXPECT_EQ(title.insertedCharacters, c.inserted);
    EXPECT_EQ(title.deletedCharacters, c.deleted);
    EXPECT_FALSE(title.stylesChanged());
    // Texts this short must be compared in full and not by the fallback for texts that differ too
    // much.
    EXPECT_FALSE(title.coarse);
    expectWellFormed(title, StyledBody(older), StyledBody(newer), false);
    // A plain body compares the same way, with a zero mask for every unit.
    const TextDiff body = compareBodies(StyledBody(older), StyledBody(newer));
    EXPECT_EQ(render(body), QString::fromUtf8(c.expected));
    expectWellFormed(body, StyledBody(older), StyledBody(newer), true);
}

// GoogleTest accepts only letters, digits and underscores in a test name, so "English insertion"
// becomes English_insertion. Names must also stay unique after this, so two cases may not differ
// in punctuation alone.
INSTANTIATE_TEST_SUITE_P(Cases, TextComparison, testing::ValuesIn(kTextCases),
                         [](const testing::TestParamInfo<TextCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p) {
                                 // The cast matters because isalnum is undefined for negative
                                 // values, which a plain char can hold.
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

// Turns each digit into one mask, so "0020" gives 0, 0, 2, 0. The string needs one digit for each
// UTF-16 unit of the text, not for each visible character, and nothing here checks the lengths.
StyledBody styled(const QString& text, const std::string& masks) {
    std::vector<StyleMask> styles;
    for (char c : masks) {
        styles.push_back(StyleMask(c - '0'));
    }
    return StyledBody(text, styles);
}

// There are no character totals here, as expectWellFormed works them out from the segments.
struct StyleCase {
    const char* name;
    StyledBody older;
    StyledBody newer;
    const char* expected;
};

// Covers changes of style alone and mixed with typing. In "styled and typed" the new word arrives
// with mask 2 and is plainly inserted, while in "typed then restyled" the old word "two" gets mask
// 1 and is marked as restyled beside it.
TEST(VersionDiff, StyleChangesShowAsRestyledWholeCharacters) {
    const QString thumbs = QString::fromUtf8("a👍🏽b"); // a, four units of one character, b
    const std::vector<StyleCase> cases = {
        {"italic word", styled("plain bold", "0000000000"), styled("plain bold", "0000001111"),
         "plain <~bold~>"},
        {"style removed", styled("xy", "44"), styled("xy", "00"), "<~xy~>"},
        {"two stretches", styled("abcdef", "000000"), styled("abcdef", "100001"), "<~a~>bcde<~f~>"},
        // One unit of the emoji restyled marks the whole emoji.
        {"inside one character", styled(thumbs, "000000"), styled(thumbs, "000100"), "a<~👍🏽~>b"},
        {"syllable of jamo", styled("\u1112\u1161\u11AB!", "0000"), styled("\u1112\u1161\u11AB!", "0020"),
         "<~\u1112\u1161\u11AB~>!"},
        // Qt cuts this mark from the backtick when it sees the two alone, but not after the Han
        // character, whose script run the backtick joins.
        {"mark after punctuation", styled("漢`\u0D00", "000"), styled("漢`\u0D00", "010"), "漢<~`\u0D00~>"},
        {"styled and typed", styled("one two", "0000000"), styled("one new two", "00002222000"),
         "one {+new +}two"},
        {"typed then restyled", styled("one two", "0000000"), styled("one new two", "00000000111"),
         "one {+new +}<~two~>"},
    };
    for (const StyleCase& c : cases) {
        const TextDiff diff = compareBodies(c.older, c.newer);
        EXPECT_EQ(render(diff), QString::fromUtf8(c.expected)) << c.name;
        expectWellFormed(diff, c.older, c.newer, true);
    }
    // The rendered line cannot show the masks, so the first case is compared again to see that
    // "bold" holds the new masks in one list and the old ones in the other.
    const TextDiff word = compareBodies(cases[0].older, cases[0].newer);
    // ASSERT leaves the test at once, so the index below is not used on a list that is too short.
    ASSERT_EQ(word.segments.size(), 2u);
    EXPECT_EQ(word.segments[1].masks, (std::vector<StyleMask>{1, 1, 1, 1}));
    EXPECT_EQ(word.segments[1].oldMasks, (std::vector<StyleMask>{0, 0, 0, 0}));
    EXPECT_TRUE(word.stylesChanged());
    // A change of style must not pass for a change of text, which is why the two questions have
    // separate answers.
    EXPECT_FALSE(word.textChanged());
    // Deleted text keeps the masks it had.
    const TextDiff removed = compareBodies(styled("ab", "02"), styled("a", "0"));
    // "ab" with masks 0 and 2 becomes "a" with mask 0, which leaves a same segment and then a
    // deleted "b" that has to carry the 2.
    ASSERT_EQ(removed.segments.size(), 2u);
    EXPECT_EQ(removed.segments[1].masks, (std::vector<StyleMask>{2}));
}

// Texts from pieces that trouble a cut: syllables, loose jamo, emoji with modifiers and joiners,
// combining marks, flags, line endings, lone surrogates, and plenty of plain letters and spaces.
QString randomText(std::mt19937& random, int pieces) {
    // Pieces can join when they land side by side: a thumb and a skin tone become one character,
    // "\r" and "\n" one line ending, and the two lone surrogates a whole 👍. The space is listed
    // twice to make it twice as likely as any other piece.
    static const std::vector<QString> kPieces = {"a",
                                                 "b",
                                                 "c",
                                                 " ",
                                                 " ",
                                                 "e",
                                                 "\r\n",
                                                 "\n",
                                                 "\r",
                                                 "한",
                                                 "국",
                                                 "극",
                                                 "어",
                                                 "\u1112",
                                                 "\u1161",
                                                 "\u11AB",
                                                 QString::fromUtf8("👍"),
                                                 QString::fromUtf8("🏽"),
                                                 QString::fromUtf8("\u200D"),
                                                 QString::fromUtf8("👩"),
                                                 "\u0301",
                                                 QString::fromUtf8("🇰"),
                                                 QString::fromUtf8("🇷"),
                                                 QString(QChar(0xD83D)),
                                                 QString(QChar(0xDC4D)),
                                                 "\u0600",
                                                 "x"};
    QString text;
    for (int i = 0; i < pieces; ++i) {
        // The upper bound of this distribution is included, hence the size less one.
        text += kPieces[std::uniform_int_distribution<std::size_t>(0, kPieces.size() - 1)(random)];
    }
    return text;
}

// Gives each unit its own mask, so units of one character can differ in style. About three in four
// stay at 0, and the rest draw from 0 to 15.
StyledBody randomlyStyled(std::mt19937& random, const QString& text) {
    std::vector<StyleMask> masks(std::size_t(text.size()), 0);
    for (auto& mask : masks) {
        mask = random() % 4 == 0 ? StyleMask(random() % 16) : 0;
    }
    return StyledBody(text, masks);
}

// A few edits at random places: insertions, deletions, replacements and restyles.
StyledBody edited(std::mt19937& random, StyledBody body) {
    const int edits = int(random() % 4) + 1;
    for (int e = 0; e < edits; ++e) {
        // The size is read again for each edit, since the one before may have changed it.
        const qsizetype size = body.text.size();
        // The remainder by size + 1 allows the very end too, so text can be appended. The place
        // may lie inside a character or between two surrogates, which is wanted here.
        const qsizetype at = size == 0 ? 0 : qsizetype(random() % (size + 1));
        // Takes 0 to 5 units, cut off at the end of the text: at 8 of 10 units, a draw of 5 leaves
        // 2. A length of 0 makes a removal or a restyle do nothing.
        const qsizetype length = std::min<qsizetype>(size - at, qsizetype(random() % 6));
        switch (random() % 4) {
        case 0: {
            const StyledBody piece = randomlyStyled(random, randomText(random, int(random() % 5) + 1));
            // Text and masks change at the same offset in each branch, which keeps one mask for
            // each unit. The comparison of masks in expectWellFormed relies on that.
            body.text.insert(at, piece.text);
            body.styles.insert(body.styles.begin() + at, piece.styles.begin(), piece.styles.end());
            break;
        }
        case 1:
            body.text.remove(at, length);
            body.styles.erase(body.styles.begin() + at, body.styles.begin() + at + length);
            break;
        case 2: {
            const StyledBody piece = randomlyStyled(random, randomText(random, int(random() % 3) + 1));
            body.text.replace(at, length, piece.text);
            // The old masks go first and the new ones enter at the same place, matching what
            // replace did to the text even when the two lengths differ.
            body.styles.erase(body.styles.begin() + at, body.styles.begin() + at + length);
            body.styles.insert(body.styles.begin() + at, piece.styles.begin(), piece.styles.end());
            break;
        }
        default:
            for (qsizetype i = at; i < at + length; ++i) {
                body.styles[std::size_t(i)] = StyleMask(random() % 16);
            }
        }
    }
    return body;
}

TEST(VersionDiff, RandomEditsAreSpelledBackExactly) {
    // The fixed seed makes runs repeatable with the same standard library. All rounds draw from
    // this one generator, so a failing round can be reached again only by running those before it.
    std::mt19937 random(20270104);
    for (int round = 0; round < 600; ++round) {
        const StyledBody older = randomlyStyled(random, randomText(random, int(random() % 60)));
        const StyledBody newer = edited(random, older);
        const TextDiff diff = compareBodies(older, newer);
        SCOPED_TRACE(round);
        expectWellFormed(diff, older, newer, true);
        // Edits can do nothing or cancel out. Equal bodies then give one same segment, or none if
        // they are empty.
        if (older == newer) {
            EXPECT_TRUE(diff.segments.size() <= 1 && !diff.changed());
        }
        // The same texts go through the path without styles too, where edits that changed masks
        // alone must vanish.
        expectWellFormed(compareTexts(older.text, newer.text), StyledBody(older.text), StyledBody(newer.text),
                         false);
    }
}

// Two long stretches of unrelated letters sit between a shared start and end. The comparison must
// say that it was coarse, yet still keep the shared parts and give the middle as one deletion and
// one insertion.
TEST(VersionDiff, TextsTooDifferentFallBackToWholeStretches) {
    std::mt19937 random(7);
    QString older;
    QString newer;
    for (int i = 0; i < 40000; ++i) {
        // The letters run from a to t, with no spaces. The two texts are drawn independently, so a
        // match in the middle is mere chance.
        older += QChar(char16_t(u'a' + random() % 20));
        newer += QChar(char16_t(u'a' + random() % 20));
    }
    older = "Same start. " + older + " same end.";
    newer = "Same start. " + newer + " same end.";
    const TextDiff diff = compareTexts(older, newer);
    EXPECT_TRUE(diff.coarse);
    ASSERT_EQ(diff.segments.size(), 4u);
    EXPECT_EQ(diff.segments[0].kind, SegmentKind::same);
    EXPECT_EQ(diff.segments[1].kind, SegmentKind::deleted);
    EXPECT_EQ(diff.segments[2].kind, SegmentKind::inserted);
    EXPECT_EQ(diff.segments[3].kind, SegmentKind::same);
    expectWellFormed(diff, StyledBody(older), StyledBody(newer), false);
}

// The counterpart of the fallback test: a long text by itself must not make the result coarse when
// the edits are few.
TEST(VersionDiff, ScatteredEditsInALongBodyAreFoundExactly) {
    QString older;
    for (int i = 0; i < 5000; ++i) {
        // One call to arg fills both places marked %1, so each line holds its number twice and is
        // unlike the others.
        older += QStringLiteral("Line %1 of the minutes, 회의록 %1줄.\n").arg(i);
    }
    QString newer = older;
    newer.replace(QStringLiteral("Line 100 "), QStringLiteral("Row 100 "));
    newer.replace(QStringLiteral("회의록 2500줄"), QStringLiteral("회의록 2500번째 줄"));
    newer.replace(QStringLiteral("Line 4900 of"), QStringLiteral("Line 4900 from"));
    const TextDiff diff = compareTexts(older, newer);
    EXPECT_FALSE(diff.coarse);
    // "Line" to "Row" deletes 4 and inserts 3, "번째 " inserts 3, and "of" to "from" deletes 2 and
    // inserts 4. The letters that "of" and "from" share are not kept, so both words count in full.
    EXPECT_EQ(diff.deletedCharacters, 4 + 2);
    EXPECT_EQ(diff.insertedCharacters, 3 + 3 + 4);
    expectWellFormed(diff, StyledBody(older), StyledBody(newer), false);
}

// Builds a fresh note on each call, so a test can edit its copy without touching the one it
// compares with. The expected values below depend on these items, tags and colours.
Note baseNote() {
    Note note = Note::make("n1", "Plan", "Body", "Work", {"a", "b"}, 0xFF112233, DateTime(), DateTime());
    note.checklistItems = {{"i1", "milk", false}, {"i2", "eggs", false}, {"i3", "bread", true}};
    return note;
}

TEST(VersionDiff, IdenticalNotesHaveNoChanges) {
    const NoteDiff diff = compareVersions(baseNote(), baseNote());
    EXPECT_FALSE(diff.hasChanges());
    EXPECT_FALSE(diff.title.changed());
    EXPECT_FALSE(diff.body.changed());
    // Unchanged text may still be listed, but just as same segments.
    for (const TextDiff* text : {&diff.title, &diff.body}) {
        for (const DiffSegment& segment : text->segments) {
            EXPECT_EQ(segment.kind, SegmentKind::same);
        }
    }
    Note empty = baseNote();
    empty.title.clear();
    empty.body.clear();
    // The masks are cleared with the body so that none are left without text.
    empty.bodyStyles.clear();
    const NoteDiff emptyDiff = compareVersions(empty, empty);
    EXPECT_FALSE(emptyDiff.hasChanges());
    // An empty text gives no segments at all, not one that is empty.
    EXPECT_TRUE(emptyDiff.title.segments.empty());
    EXPECT_TRUE(emptyDiff.body.segments.empty());
}

TEST(VersionDiff, PlainFieldsThatChanged) {
    using Kind = ChecklistChangeKind;
    // Each case changes a fresh note through edit and inspects the diff through check. They are
    // plain function pointers, so the lambdas cannot capture anything.
    struct FieldCase {
        const char* name;
        void (*edit)(Note&);
        void (*check)(const NoteDiff&);
    };
    const std::vector<FieldCase> cases = {
        {"title", [](Note& n) { n.title = "Plans"; },
         [](const NoteDiff& d) {
             EXPECT_EQ(render(d.title), "Plan{+s+}");
             EXPECT_FALSE(d.body.changed());
         }},
        {"folder", [](Note& n) { n.folder = "Home"; },
         [](const NoteDiff& d) {
             EXPECT_EQ(d.folder, (FieldChange<QString>{"Work", "Home"}));
         }},
        {"tags added and removed",
         [](Note& n) {
             n.tags = {"b", "c", "d"};
         },
         [](const NoteDiff& d) {
             EXPECT_EQ(d.tagsAdded, (QStringList{"c", "d"}));
             EXPECT_EQ(d.tagsRemoved, (QStringList{"a"}));
         }},
        // The order of tags means nothing to the user, so it is no change.
        {"tags reordered only",
         [](Note& n) {
             n.tags = {"b", "a"};
         },
         [](const NoteDiff& d) {
             EXPECT_FALSE(d.tagsChanged());
             EXPECT_FALSE(d.hasChanges());
         }},
        {"light colour", [](Note& n) { n.colorValue = 0xFF445566; },
         [](const NoteDiff& d) {
             EXPECT_EQ(d.lightColor, (FieldChange<std::int64_t>{0xFF112233, 0xFF445566}));
             // The two colours are tracked apart, so changing the light one must not report the
             // dark one.
             EXPECT_FALSE(d.darkColor);
         }},
        {"dark colour", [](Note& n) { n.darkColorValue = 0xFF000000; },
         [](const NoteDiff& d) {
             EXPECT_EQ(d.darkColor, (FieldChange<std::int64_t>{kDefaultDarkNoteColor, 0xFF000000}));
         }},
        {"pin and favourite", [](Note& n) { n.isPinned = n.isFavorite = true; },
         [](const NoteDiff& d) {
             EXPECT_EQ(d.pinned, (FieldChange<bool>{false, true}));
             EXPECT_EQ(d.favorite, (FieldChange<bool>{false, true}));
         }},
        {"checklist ticked and unticked",
         [](Note& n) {
             n.checklistItems[0].isChecked = true;
             n.checklistItems[2].isChecked = false;
         },
         [](const NoteDiff& d) {
             // An entry holds the kind, the item's id, and its text before and after. Ticking
             // leaves the text alone, so both are equal.
             EXPECT_EQ(d.checklist, (std::vector<ChecklistChange>{{Kind::ticked, "i1", "milk", "milk"},
                                                                  {Kind::unticked, "i3", "bread", "bread"}}));
             EXPECT_FALSE(d.checklistReordered);
         }},
        {"checklist added, removed, edited and ticked",
         [](Note& n) {
             n.checklistItems.erase(n.checklistItems.begin());
             // After the erase above, index 0 is the item "i2".
             n.checklistItems[0].text = "eggs x12";
             n.checklistItems[0].isChecked = true;
             n.checklistItems.push_back({"i4", "jam", false});
         },
         [](const NoteDiff& d) {
             // An item that was both edited and ticked gives two entries, the edit first, and both
             // carry the old and the new text. A removed item has an empty new text and an added
             // one an empty old text.
             EXPECT_EQ(d.checklist, (std::vector<ChecklistChange>{{Kind::removed, "i1", "milk", ""},
                                                                  {Kind::edited, "i2", "eggs", "eggs x12"},
                                                                  {Kind::ticked, "i2", "eggs", "eggs x12"},
                                                                  {Kind::added, "i4", "", "jam"}}));
         }},
        {"checklist reordered", [](Note& n) { std::swap(n.checklistItems[0], n.checklistItems[2]); },
         [](const NoteDiff& d) {
             // Moving items makes no entry for any of them; the flag alone reports it, and ticks
             // and texts are unaffected.
             EXPECT_TRUE(d.checklist.empty());
             EXPECT_TRUE(d.checklistReordered);
         }},
        {"an item replaced by a new one of the same text", [](Note& n) { n.checklistItems[1].id = "i9"; },
         [](const NoteDiff& d) {
             // Items are matched by id and not by text, so the same "eggs" under a new id is a
             // removal and an addition.
             EXPECT_EQ(d.checklist, (std::vector<ChecklistChange>{{Kind::removed, "i2", "eggs", ""},
                                                                  {Kind::added, "i9", "", "eggs"}}));
         }},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        Note newer = baseNote();
        c.edit(newer);
        const NoteDiff diff = compareVersions(baseNote(), newer);
        // Both tag cases skip this check, because their lists differ from the base. One of them
        // merely reorders the tags and must report no change.
        if (newer.tags == baseNote().tags) {
            EXPECT_TRUE(diff.hasChanges());
        }
        c.check(diff);
    }
}

TEST(VersionDiff, NoteBodyComparedWithItsStyles) {
    Note older = baseNote();
    Note newer = older;
    // One mask for each letter of "Body". The text is the same in both notes, so the masks on "Bo"
    // are the only difference and must be enough to count as a change.
    newer.bodyStyles = {1, 1, 0, 0};
    const NoteDiff diff = compareVersions(older, newer);
    EXPECT_EQ(render(diff.body), "<~Bo~>dy");
    EXPECT_TRUE(diff.hasChanges());
    EXPECT_FALSE(diff.title.changed());
}

// A version read back from a damaged file may hold fewer or more masks than characters; the
// comparison takes the missing ones as plain and reads nothing past them.
TEST(VersionDiff, MasksOutOfStepWithTheirTextCountAsPlain) {
    // The newer body has 3 masks for 12 units and the older one 40 for 8, so one comparison meets
    // both a shortage and a surplus.
    const StyledBody shortMasks(QStringLiteral("Buy oat milk"), std::vector<StyleMask>(3, StyleMask(0)));
    const StyledBody longMasks(QStringLiteral("Buy milk"), std::vector<StyleMask>(40, StyleMask(0)));
    const TextDiff diff = compareBodies(longMasks, shortMasks);
    // Only "oat " is new. As all the masks given are 0, the missing ones must not turn up as a
    // change of style.
    EXPECT_EQ(diff.insertedCharacters, 4);
    EXPECT_FALSE(diff.stylesChanged());
    EXPECT_EQ(diff.newer().text, "Buy oat milk");
}

} // namespace
} // namespace notara
