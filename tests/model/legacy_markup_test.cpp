/*
 * Tests migrateLegacyBody, which turns text with inline markers into plain text plus one style
 * mask per UTF-16 code unit. A table of hand-written results fixes the rules, and a simple
 * recursive converter serves as a second opinion on that table and on random sources. Errors count
 * as results too, so both converters must refuse the same sources with the same message. The large
 * inputs run through the real conversion alone.
 */
#include "model/errors.h"
#include "model/styled_body.h"

#include <gtest/gtest.h>

#include <QString>

#include <random>
#include <string>
#include <variant>
#include <vector>

namespace notara {
namespace {

const QString kLargeOpen = QStringLiteral("[[큰글자:");
const QString kLargeClose = QStringLiteral("]]");

// The conversion written the obvious way, with a fresh search of the rest of the text for every
// closing marker. The real conversion answers those searches from precomputed tables; both must
// agree on every input.
class PlainLegacyConverter {
public:
    explicit PlainLegacyConverter(QString source)
        : source_(std::move(source)), hasLargeOpening_(source_.contains(kLargeOpen)) {}

    // Call once per object: the text and masks pile up in the members and are never cleared.
    StyledBody run() {
        parse(0, source_.size(), 0, 0);
        return StyledBody(text_, styles_);
    }

private:
    struct Marker {
        QString opening;
        QString closing;
        StyleMask bit;
    };

    bool continuesWith(qsizetype at, const QString& text) const {
        return QStringView(source_).sliced(at).startsWith(text);
    }

    // The closing position of a large marker whose content starts at c, or -1.
    qsizetype largeClosing(qsizetype c, qsizetype end) const {
        int level = 1;
        qsizetype scan = c;
        qsizetype closing = -1;
        while (level > 0) {
            const qsizetype nextClose = source_.indexOf(kLargeClose, scan);
            // A closing that reaches past the enclosing stretch is as good as none, even if levels
            // are still open.
            if (nextClose < 0 || nextClose + 2 > end) {
                return -1;
            }
            const qsizetype nextOpen = source_.indexOf(kLargeOpen, scan);
            // An opening found here lies before nextClose and therefore inside the stretch, so it
            // needs no check against `end`.
            if (nextOpen >= 0 && nextOpen < nextClose) {
                ++level;
                scan = nextOpen + kLargeOpen.size();
            } else {
                --level;
                closing = nextClose;
                scan = nextClose + 2;
            }
        }
        return closing;
    }

    // Converts the stretch from start up to but not including end, giving each kept unit the mask
    // gathered from the markers around it. `depth` is 0 for the whole source and grows by one per
    // marker.
    void parse(qsizetype start, qsizetype end, StyleMask mask, int depth) {
        // Checked on entry, before the content is looked at, so a level 129 that holds nothing is
        // refused as well.
        if (depth > 128) {
            throw FormatError("Legacy formatting is too deeply nested.");
        }
        static const std::vector<Marker> markers{
            {kLargeOpen, kLargeClose, 8}, {"==", "==", 4}, {"__", "__", 2}, {"*", "*", 1}};
        qsizetype i = start;
        while (i < end) {
            bool matched = false;
            for (const Marker& marker : markers) {
                if (!continuesWith(i, marker.opening)) {
                    continue;
                }
                const qsizetype c = i + marker.opening.size();
                // Markers other than the large one do not nest in themselves; the nearest repeat
                // closes them. In "**bold**" the first two asterisks form an empty stretch, and so
                // do the last two, which leaves "bold" without a style.
                const qsizetype closing =
                    marker.bit == 8 ? largeClosing(c, end) : source_.indexOf(marker.closing, c);
                // The search runs over the whole source, so a hit may lie outside this stretch.
                // The marker then has no partner here and falls through to the rules below.
                if (closing < 0 || closing + marker.closing.size() > end) {
                    continue;
                }
                // Bits are combined with OR, so a marker inside its own kind changes nothing,
                // while italic inside large gives 1 | 8 = 9.
                parse(c, closing, mask | marker.bit, depth + 1);
                i = closing + marker.closing.size();
                matched = true;
                break;
            }
            if (matched) {
                continue;
            }
            // Reached only when the large marker has no closing in this stretch. The recursive
            // call consumes everything up to `end`, so nothing is left for this loop.
            if (hasLargeOpening_ && continuesWith(i, kLargeOpen)) {
                parse(i + kLargeOpen.size(), end, mask | 8, depth + 1);
                return;
            }
            // A stray "]]" vanishes only if the source has a large opening somewhere, before or
            // after it. Without one, "a]]b" is ordinary text and keeps its brackets.
            if (hasLargeOpening_ && continuesWith(i, kLargeClose)) {
                i += 2;
                continue;
            }
            // Text and masks grow together, which keeps them the same length; an emoji takes two
            // units and so two masks.
            text_.append(source_[i]);
            styles_.push_back(mask);
            ++i;
        }
    }

    // Must stay declared before hasLargeOpening_: members are initialised in declaration order,
    // and that flag is computed from source_.
    QString source_;
    bool hasLargeOpening_;
    QString text_;
    std::vector<StyleMask> styles_;
};

// Either a converted body or the message of the error the conversion raised.
using Outcome = std::variant<StyledBody, std::string>;

// Turns only FormatError into a comparable value; another exception escapes and fails the test.
template <typename Convert> Outcome outcomeOf(Convert convert) {
    try {
        return convert();
    } catch (const FormatError& error) {
        return std::string(error.what());
    }
}

Outcome fastOutcome(const QString& source) {
    return outcomeOf([&] { return migrateLegacyBody(source); });
}

Outcome plainOutcome(const QString& source) {
    return outcomeOf([&] { return PlainLegacyConverter(source).run(); });
}

// Masks written as one hexadecimal digit per code unit, e.g. "11511".
std::vector<StyleMask> masks(const std::string& digits) {
    std::vector<StyleMask> result;
    for (char digit : digits) {
        // Base 16 lets one digit hold all four style bits together, up to f for 15.
        result.push_back(StyleMask(std::stoi(std::string(1, digit), nullptr, 16)));
    }
    return result;
}

QString repeated(const QString& text, int count) {
    return text.repeated(count);
}

struct Case {
    QString source;
    QString text;
    std::string masks;
};

TEST(LegacyMarkup, ConvertsMarkersToMasks) {
    const std::vector<Case> cases{
        {"", "", ""},
        {"plain", "plain", "00000"},
        {"*a*", "a", "1"},
        {"__a__", "a", "2"},
        {"==a==", "a", "4"},
        {"[[큰글자:a]]", "a", "8"},
        {"*a ==b== c*", "a b c", "11511"},
        {"**bold**", "bold", "0000"},
        {"****", "", ""},
        {"a*b", "a*b", "000"},
        {"a==b", "a==b", "0000"},
        {"*a==b*", "a==b", "1111"},
        {"[[큰글자:a [[큰글자:b]] c]]", "a b c", "88888"},
        {"x [[큰글자:abc", "x abc", "00888"},
        {"a]]b", "a]]b", "0000"},
        {"[[큰글자:x]] a]]b", "x ab", "8000"},
        // An unclosed large marker inside a stretch makes only the rest of that stretch large.
        {"*a[[큰글자:b* c", "ab c", "1900"},
        // The level count runs past the end of the enclosing stretch, so the marker is unclosed.
        {"*[[큰글자:a*]]", "a", "9"},
        {"===a===", "=a=", "440"},
        {"___", "___", "000"},
        {"😀*😀*", "😀😀", "0011"},
        {"[[큰글자:]]]]", "", ""},
        {"[[큰글자:[[큰글자:x]]]]", "x", "8"},
        {"[[큰글자]]", "[[큰글자]]", "0000000"},
    };
    // Each row is checked twice: against the expected result, and for agreement between the two
    // converters, which also tests the simple one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        const StyledBody body = migrateLegacyBody(c.source);
        EXPECT_EQ(body.text, c.text);
        EXPECT_EQ(body.styles, masks(c.masks));
        EXPECT_EQ(fastOutcome(c.source), plainOutcome(c.source));
    }
}

TEST(LegacyMarkup, AcceptsNestingUpTo128Levels) {
    // The "x" sits at depth 128, the last one allowed, and its mask is still 8 because the
    // repeated bit adds nothing.
    const QString deepest = repeated(kLargeOpen, 128) + "x" + repeated(kLargeClose, 128);
    EXPECT_EQ(migrateLegacyBody(deepest), StyledBody("x", masks("8")));

    const QString unclosed = repeated(kLargeOpen, 128) + "y";
    EXPECT_EQ(migrateLegacyBody(unclosed), StyledBody("y", masks("8")));

    // Deep stretches one after another never add up.
    const QString manyDeep = repeated(deepest, 500);
    EXPECT_EQ(migrateLegacyBody(manyDeep).text, repeated("x", 500));
}

TEST(LegacyMarkup, RefusesTheLevelPast128EvenWhenEmpty) {
    // In the third source the italic marker takes one level itself, so the last of its 128 large
    // openings is level 129.
    const std::vector<QString> sources{
        repeated(kLargeOpen, 129) + repeated(kLargeClose, 129),
        repeated(kLargeOpen, 129),
        "*" + repeated(kLargeOpen, 128) + "*",
        "a" + repeated(kLargeOpen, 5000),
    };
    for (const QString& source : sources) {
        SCOPED_TRACE(source.size());
        EXPECT_EQ(fastOutcome(source), Outcome(std::string("Legacy formatting is too deeply nested.")));
        EXPECT_EQ(plainOutcome(source), fastOutcome(source));
    }
}

TEST(LegacyMarkup, LargeInputsWithManyUnclosedMarkersConvert) {
    // Every italic stretch holds a large marker whose level count ends outside the stretch.
    const int count = 200000;
    // Each stretch "*[[큰글자:a*" keeps only its "a", italic and large, hence 9. The one "]]" at the
    // very end lies outside them all and is dropped. The simple converter is left out because it
    // searches the remaining text again for each marker, which grows with the square of the
    // length.
    const StyledBody italicLarge = migrateLegacyBody(repeated(QString("*[[큰글자:a*"), count) + "]]");
    EXPECT_EQ(italicLarge.text, repeated("a", count));
    EXPECT_EQ(italicLarge.styles, std::vector<StyleMask>(count, StyleMask(9)));

    const StyledBody stray = migrateLegacyBody(QString("[[큰글자:x]]") + repeated("a]]", count));
    EXPECT_EQ(stray.text, "x" + repeated("a", count));

    // The "==" in each stretch finds its next match only in the following repeat, beyond its own
    // "__", so it stays as text. The lone "*" has no partner at all and stays too.
    const StyledBody symmetric = migrateLegacyBody(repeated("__==a__", count) + "*" + repeated("b", count));
    EXPECT_EQ(symmetric.text, repeated("==a", count) + "*" + repeated("b", count));
}

// Random sources over the marker alphabet, including broken markers and lone surrogate halves.
TEST(LegacyMarkup, AgreesWithThePlainConversionOnRandomSources) {
    // Deep rounds take the large opening by its index 3, so the order of these entries matters.
    const std::vector<QString> alphabet{"*",
                                        "=",
                                        "_",
                                        kLargeOpen,
                                        kLargeClose,
                                        "]",
                                        "[[",
                                        "[[큰",
                                        "a",
                                        QString(QChar(0xD83D)),
                                        QString(QChar(0xDE00))};
    // The fixed seed repeats the same sources on each run with the same standard library, so a
    // failing round can be run again.
    std::mt19937 random(20240611);
    for (int round = 0; round < 4000; ++round) {
        // Every tenth source is long and rich in large markers, to reach the nesting limit.
        const bool deep = round % 10 == 0;
        const int length = std::uniform_int_distribution<int>(0, deep ? 600 : 40)(random);
        std::uniform_int_distribution<int> pick(0, int(alphabet.size()) - 1);
        QString source;
        for (int k = 0; k < length; ++k) {
            const int choice = pick(random);
            // In deep rounds the choices 6 to 10 also become large openings, which makes them 6 of
            // every 11 pieces on average.
            source += deep && choice > 5 ? alphabet[3] : alphabet[std::size_t(choice)];
        }
        const Outcome fast = fastOutcome(source);
        ASSERT_EQ(fast, plainOutcome(source)) << source.toStdString();
        // Two converters could agree on a wrong length, so it is checked on its own; an error
        // outcome has no masks to count.
        if (const auto* body = std::get_if<StyledBody>(&fast)) {
            ASSERT_EQ(body->styles.size(), std::size_t(body->text.size()));
        }
    }
}

} // namespace
} // namespace notara
