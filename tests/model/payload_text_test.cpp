/*
 * Checks isCanonicalPayloadText, which tells whether a stored note text is already exactly what
 * saving that note would write. Sample notes are turned into text, that text is left alone or
 * edited, and judged takes it through parsing, validation and Note::fromJson before asking for the
 * verdict. A wrong "yes" is the dangerous answer, so judged itself saves the note again and
 * compares whenever the verdict is yes, which covers every test that calls it.
 */
#include "model/payload_text.h"

#include "model/errors.h"
#include "model/note.h"
#include "storage/validate_notes.h"

#include "support/nearby_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace notara {
namespace {

// Supplies one constant time, so a text whose date has to be filled in gives the same note on each
// run.
class FixedClock final : public Clock {
public:
    DateTime now() const override { return DateTime::fromMicrosecondsSinceEpoch(1'735'000'000'000'000); }
};

// Even variants are plain notes with empty lists and no deletion time; odd ones fill these in. The
// title and body mix quotes, a backslash, control characters, Hangul and an emoji, so both escaped
// and unescaped characters occur in the text. The blank after \x7f also ends the hex escape, which
// would otherwise take in the "ef".
Note sampleNote(int variant) {
    Note note = Note::make(QString::number(100 + variant), QStringLiteral("Title \"q\" \\ / é 한글 😀"),
                           QStringLiteral("ab\ncd\t\x01\x1f\x7f ef 😀"), QStringLiteral("Work"),
                           {QStringLiteral("a"), QStringLiteral("b c")}, 4294956768LL,
                           DateTime::fromLocalFields({2024, 3, 5, 9, 30, 0, 123456}),
                           DateTime::fromLocalFields({2024, 7, 1, 12, 0, 0, 0}));
    if (variant % 2 == 1) {
        // Gives two runs with a gap at the line break: 0 to 2 with mask 1, then 3 to 4 with mask
        // 6.
        note.bodyStyles[0] = 1;
        note.bodyStyles[1] = 1;
        note.bodyStyles[3] = 6;
        note.checklistItems = {{QStringLiteral("c1"), QStringLiteral("Call"), true},
                               {QStringLiteral("c2"), QString(), false}};
        // One microsecond past a whole second, so the fraction needs six digits and is written as
        // .000001Z.
        note.deletedAt = DateTime::fromMicrosecondsSinceEpoch(1'700'000'000'000'001, true);
        // A negative count, which lies before 1970.
        note.createdAt = DateTime::fromMicrosecondsSinceEpoch(-1'000'000'000'000'000, true);
        note.isPinned = true;
        note.hasAutomaticTitle = true;
        note.colorValue = 0;
        note.darkColorValue = -5;
    }
    return note;
}

// What a load would conclude about a stored text: nothing for a text that does not validate.
std::optional<bool> judged(const std::string& text) {
    Json payload;
    try {
        payload = parseJson(text);
    } catch (const FormatError&) {
        return std::nullopt;
    }
    // Validation comes before the note is built, and a null result means that no problem was
    // found.
    if (notePayloadProblem(payload) != nullptr) {
        return std::nullopt;
    }
    try {
        const Note note = Note::fromJson(payload, FixedClock());
        const bool canonical = isCanonicalPayloadText(text, payload, note);
        // The one promise: a text judged canonical is exactly what saving the note writes.
        if (canonical) {
            EXPECT_EQ(compactJson(note.toJson()), text);
        }
        return canonical;
    } catch (const FormatError&) {
        return std::nullopt;
    }
}

TEST(PayloadTextTest, TextsTheProgramWritesAreRecognised) {
    for (int variant = 0; variant < 2; ++variant) {
        const std::string text = compactJson(sampleNote(variant).toJson());
        SCOPED_TRACE(text);
        // A missing verdict fails here too, so the written text must both load and be judged
        // canonical.
        EXPECT_EQ(judged(text), true);
    }
}

TEST(PayloadTextTest, TextsThatSavingWouldChangeAreNot) {
    // The odd variant, because the edits below need its style runs, checklist items, deletion time
    // and zero and negative colours to act on.
    const std::string written = compactJson(sampleNote(1).toJson());
    const auto replaced = [&written](const std::string& from, const std::string& to) {
        return test_texts::replacedOnce(written, from, to);
    };
    // Each case still loads but would be saved differently. 1.0 and -0 are other spellings of the
    // numbers 1 and 0; the run 0 to 2 split at 1 carries the same masks but is saved joined; an
    // empty tag is dropped on reading; an extra or repeated key is not written back.
    const std::vector<std::string> cases = {
        replaced(R"("title":)", R"( "title" :)"),
        replaced(R"(\"q\")", R"(\"q\/\")"),
        replaced("é", R"(\u00e9)"),
        replaced(R"(\n)", R"(\u000a)"),
        replaced(R"(\u0001)", R"(\u0001\u001F)"),
        replaced(R"("bodyFormatVersion":1)", R"("bodyFormatVersion":1.0)"),
        replaced(R"("colorValue":0)", R"("colorValue":-0)"),
        replaced(R"("isPinned":true)", R"("isPinned":true,"extra":1)"),
        replaced(R"("isFavorite":false,)", ""),
        replaced(R"("isFavorite":false)", R"("isFavorite":null)"),
        replaced(R"("isFavorite":false,"isPinned":true)", R"("isPinned":true,"isFavorite":false)"),
        replaced(R"({"start":0,"end":2,"mask":1})", R"({"start":0,"end":1,"mask":1},{"start":1,"end":2,"mask":1})"),
        replaced(R"({"start":0,"end":2,"mask":1})", R"({"end":2,"start":0,"mask":1})"),
        replaced(R"("tags":["a",)", R"("tags":["a","",)"),
        replaced(R"("isChecked":true)", R"("isChecked":true,"more":null)"),
        replaced(R"("checklistItems":[)", R"("checklistItems":[{"text":"x","id":"y","isChecked":false},)"),
        replaced(R"(.000001Z")", R"(.0000010Z")"),
        replaced(R"("updatedAt":"2024-07-01T12:00:00.000")", R"("updatedAt":"2024-07-01T12:00:00")"),
        replaced(R"("darkColorValue":-5)", R"("darkColorValue":-5,"darkColorValue":-5)"),
        replaced(R"("title":)", R"("title":"dup","title":)"),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        // Expects false and not an empty result: a case that stopped validating would prove
        // nothing about the verdict.
        EXPECT_EQ(judged(text), false);
    }
}

// Every text one edit away from a written one: whatever validates and is judged canonical must
// be what saving writes (judged() checks that).
TEST(PayloadTextTest, NoNearbyTextIsMistakenForTheWrittenOne) {
    // Mostly characters with a meaning in JSON: quotes, brackets, digits, signs, exponents and
    // escape letters, which can yield another valid spelling of the same value.
    const std::string alphabet = std::string("\"\\:,{}[]01 -.eEtu/aZ") + '\x7f';
    int judgedCount = 0;
    for (int variant = 0; variant < 2; ++variant) {
        const std::string written = compactJson(sampleNote(variant).toJson());
        for (std::size_t at = 0; at < written.size(); ++at) {
            for (const std::string& text : test_texts::editsAt(written, at, alphabet)) {
                // Counts the texts that reach a verdict, whether yes or no; most of the checking
                // happens inside judged.
                judgedCount += judged(text).has_value() ? 1 : 0;
            }
        }
    }
    // Guards against an empty success: if nearly all edits were refused before the verdict, the
    // loop would pass without testing it.
    EXPECT_GT(judgedCount, 100);
}

} // namespace
} // namespace notara
