#include "storage/stored_note_reader.h"

#include "model/errors.h"
#include "model/payload_text.h"
#include "storage/validate_notes.h"

#include "support/nearby_texts.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace notara {
namespace {

// Local times in a zone with daylight-saving time, so that a skipped and a repeated hour exist.
class FixedZone : public ::testing::Environment {
public:
    void SetUp() override { qputenv("TZ", "America/New_York"); }
};
[[maybe_unused]] const auto* const kZone = ::testing::AddGlobalTestEnvironment(new FixedZone);

class FixedClock final : public Clock {
public:
    DateTime now() const override { return DateTime::fromMicrosecondsSinceEpoch(1'735'000'000'000'000); }
};

Note sampleNote(int variant) {
    Note note = Note::make(QString::number(100 + variant), QStringLiteral("Title \"q\" \\ / é 한글 😀"),
                           QStringLiteral("😀ab\ncd\t\x01\x1f\x7f ef 한글"), QStringLiteral("Work"),
                           {QStringLiteral("a"), QStringLiteral("b\tc")}, 4294956768LL,
                           DateTime::fromLocalFields({2024, 3, 5, 9, 30, 0, 123456}),
                           DateTime::fromLocalFields({2024, 7, 1, 12, 0, 0, 0}));
    switch (variant) {
    case 1:
        // Ranges over a surrogate pair and up to the body's last code unit.
        std::fill(note.bodyStyles.begin(), note.bodyStyles.begin() + 3, StyleMask(1));
        note.bodyStyles[4] = 6;
        note.bodyStyles.back() = 15;
        note.checklistItems = {{QStringLiteral("c1"), QStringLiteral("Call \"x\""), true},
                               {QStringLiteral("c2"), QString(), false}};
        note.deletedAt = DateTime::fromMicrosecondsSinceEpoch(1'700'000'000'000'001, true);
        note.createdAt = DateTime::fromMicrosecondsSinceEpoch(-1'000'000'000'000'000, true);
        note.isPinned = true;
        note.isFavorite = true;
        note.hasAutomaticTitle = true;
        note.colorValue = 0;
        note.darkColorValue = -5;
        break;
    case 2:
        // Empty texts, a byte order mark, a NUL and the last code points of the planes.
        note.title = QString();
        note.body = QString::fromUtf8("\xEF\xBB\xBF"
                                      "x\xEF\xBF\xBF\xF4\x8F\xBF\xBF") +
                    QChar(u'\0');
        note.bodyStyles.assign(std::size_t(note.body.size()), StyleMask(0));
        note.folder = QString::fromUtf8("\xEF\xBB\xBF");
        note.tags = {QStringLiteral("\\")};
        note.colorValue = std::numeric_limits<std::int64_t>::max();
        note.darkColorValue = std::numeric_limits<std::int64_t>::min();
        break;
    default:
        break;
    }
    return note;
}

// The general path of a load: parse, validate, convert, and recognise the text as the one saving
// writes. Nothing unless all of it succeeds.
std::optional<Note> readGenerally(const std::string& text) {
    try {
        const Json payload = parseJson(text);
        if (notePayloadProblem(payload) != nullptr) {
            return std::nullopt;
        }
        Note note = Note::fromJson(payload, FixedClock());
        if (!isCanonicalPayloadText(text, payload, note)) {
            return std::nullopt;
        }
        return note;
    } catch (const FormatError&) {
        return std::nullopt;
    }
}

// The reader's one promise: whatever it reads, the general path reads the same way.
void expectAgreement(const std::string& text, bool expectRead) {
    SCOPED_TRACE(text);
    const std::optional<StoredNoteText> fast = readStoredNoteText(text);
    const std::optional<Note> general = readGenerally(text);
    EXPECT_EQ(fast.has_value(), expectRead);
    EXPECT_EQ(fast.has_value(), general.has_value());
    if (fast && general) {
        EXPECT_EQ(fast->note, *general);
        EXPECT_EQ(fast->id, toUtf8(general->id));
        EXPECT_EQ(compactJson(fast->note.toJson()), text);
    }
}

TEST(StoredNoteReaderTest, ReadsWhatThisProgramWrites) {
    for (int variant = 0; variant < 3; ++variant) {
        const Note note = sampleNote(variant);
        const std::string text = compactJson(note.toJson());
        expectAgreement(text, true);
        EXPECT_EQ(readStoredNoteText(text)->note, note);
    }
}

TEST(StoredNoteReaderTest, LeavesEverythingElseToTheGeneralPath) {
    const std::string written = compactJson(sampleNote(1).toJson());
    const auto replaced = [&written](const std::string& from, const std::string& to) {
        return test_texts::replacedOnce(written, from, to);
    };
    const std::vector<std::string> cases = {
        // Valid, but saving would write something else.
        replaced(R"("title":)", R"( "title" :)"),
        replaced(R"(\"q\")", R"(\"q\/\")"),
        replaced("é", R"(\u00e9)"),
        replaced(R"(\n)", R"(\u000a)"),
        replaced(R"(\u0001)", R"(\u0001\u001F)"),
        replaced(R"("bodyFormatVersion":1)", R"("bodyFormatVersion":1.0)"),
        replaced(R"("colorValue":0)", R"("colorValue":-0)"),
        replaced(R"("colorValue":0)", R"("colorValue":00)"),
        replaced(R"("isPinned":true)", R"("isPinned":true,"extra":1)"),
        replaced(R"("isFavorite":true,)", ""),
        replaced(R"("isFavorite":true)", R"("isFavorite":null)"),
        replaced(R"("isFavorite":true,"isPinned":true)", R"("isPinned":true,"isFavorite":true)"),
        replaced(R"({"start":0,"end":3,"mask":1})",
                 R"({"start":0,"end":1,"mask":1},{"start":1,"end":3,"mask":1})"),
        replaced(R"({"start":0,"end":3,"mask":1})", R"({"end":3,"start":0,"mask":1})"),
        replaced(R"("tags":[)", R"("tags":["",)"),
        replaced(R"("isChecked":true)", R"("isChecked":true,"more":null)"),
        replaced(R"(.000001Z")", R"(.0000010Z")"),
        replaced(R"("updatedAt":"2024-07-01T12:00:00.000")", R"("updatedAt":"2024-07-01T12:00:00")"),
        replaced(R"("darkColorValue":-5)", R"("darkColorValue":-5,"darkColorValue":-5)"),
        replaced(R"("title":)", R"("title":"dup","title":)"),
        written + " ",
        // Not valid at all.
        replaced(R"("id":"101")", R"("id":"")"),
        replaced(R"("id":"c2")", R"("id":"c1")"),
        replaced(R"("id":"c2")", R"("id":"")"),
        replaced(R"("mask":15)", R"("mask":16)"),
        replaced(R"("mask":15)", R"("mask":0)"),
        replaced(R"({"start":0,"end":3,"mask":1})", R"({"start":0,"end":5,"mask":1})"),
        replaced(R"("end":3,)", R"("end":0,)"),
        replaced(R"("updatedAt":"2024-07-01)", R"("updatedAt":"2024-02-30)"),
        replaced(R"("deletedAt":")", R"("deletedAt":"x)"),
        replaced("é", "\xC3"),
        replaced("é", "\xC0\x80"),
        replaced("é", "\xED\xA0\x80"),
        replaced("é", "\xF4\x90\x80\x80"),
        replaced("é", "\x1f"),
        replaced(R"(\")", R"(\)"),
        written.substr(0, written.size() - 1),
    };
    for (const std::string& text : cases) {
        expectAgreement(text, false);
    }
}

// A note is read straight exactly when each of its dates is in the form saving writes, the form
// its instant gives back: around the edges of that form, of the calendar and of the local clock.
TEST(StoredNoteReaderTest, ReadsDatesOnlyInTheFormSavingWrites) {
    const std::string written = compactJson(sampleNote(0).toJson());
    struct Case {
        const char* date;
        bool read;
    };
    const std::vector<Case> cases = {
        {"2024-03-05T09:30:00.123456", true},
        {"2024-03-05T09:30:00.123", true},
        {"2024-03-05T09:30:00.123000", false},
        {"2024-03-05T09:30:00.123456Z", true},
        {"2024-03-05T09:30:00.000Z", true},
        {"2024-03-05T09:30:00.000000Z", false},
        {"2024-03-05T09:30:00.123456z", false},
        {"2024-03-05T09:30:00.1234567", false},
        {"2024-03-05T09:30:00.12", false},
        {"2024-03-05T09:30:00", false},
        {"2024-03-05 09:30:00.123", false},
        {"2024-03-05T09:30:00,123", false},
        {"20240305T093000.123", false},
        {"2024-03-05T09:30:00.123+00:00", false},
        {"2024-03-05T09:30:00.123Z ", false},
        {"+002024-03-05T09:30:00.123", false},
        {"+010000-01-01T00:00:00.000Z", true},
        {"-000001-12-31T23:59:59.999999Z", true},
        {"-000000-01-01T00:00:00.000Z", false},
        {"+294248-01-01T00:00:00.000Z", false},
        {"2024-02-29T12:00:00.000", true},
        {"2023-02-29T12:00:00.000", false},
        {"2024-03-05T24:00:00.000", false},
        {"2024-03-05T23:60:00.000", false},
        // New York's clocks skipped this hour and went through this one twice. A skipped reading
        // stands for the instant past the gap and keeps its written text, so both paths read it.
        {"2024-03-10T02:30:00.000", true},
        {"2024-03-10T03:30:00.000", true},
        {"2024-11-03T01:30:00.000", true},
        {"2024-11-03T01:30:00.000Z", true},
    };
    for (const Case& c : cases) {
        const std::string text =
            test_texts::replacedOnce(written, R"("createdAt":"2024-03-05T09:30:00.123456")",
                                     std::string(R"("createdAt":")") + c.date + '"');
        expectAgreement(text, c.read);
    }
}

TEST(StoredNoteReaderTest, EscapedIdsTakeTheGeneralPath) {
    Note note = sampleNote(0);
    note.id = QStringLiteral("a\"b");
    EXPECT_FALSE(readStoredNoteText(compactJson(note.toJson())));
    EXPECT_TRUE(readGenerally(compactJson(note.toJson())));
}

TEST(StoredNoteReaderTest, NotesReadOneAfterAnotherShareFoldersAndTagsAndKeepNoSpareRoom) {
    Note first = sampleNote(1);
    first.body = QString(2000, QChar(u'한'));
    first.bodyStyles.assign(2000, StyleMask(0));
    Note second = sampleNote(0);
    SharedTexts shared;
    const std::optional<StoredNoteText> a = readStoredNoteText(compactJson(first.toJson()), &shared);
    const std::optional<StoredNoteText> b = readStoredNoteText(compactJson(second.toJson()), &shared);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->note, first);
    EXPECT_EQ(b->note, second);
    EXPECT_EQ(a->note.folder.constData(), b->note.folder.constData());
    EXPECT_EQ(a->note.tags, b->note.tags);
    EXPECT_EQ(a->note.tags[0].constData(), b->note.tags[0].constData());
    // Six thousand bytes of UTF-8 stand for two thousand code units, and a plain body needs no
    // masks at all.
    EXPECT_LE(a->note.body.capacity(), 2016);
    EXPECT_TRUE(a->note.bodyStyles.empty());
}

// Every text one edit away from a written one: the reader takes exactly those the general path
// reads as unchanged, and reads them the same way.
TEST(StoredNoteReaderTest, AgreesOnEveryNearbyText) {
    const std::string alphabet = std::string("\"\\:,{}[]019 -.eEtu/aZ") + '\x7f' + '\x80' + '\xC3';
    int read = 0;
    for (int variant = 0; variant < 3; ++variant) {
        const std::string written = compactJson(sampleNote(variant).toJson());
        for (std::size_t at = 0; at < written.size(); ++at) {
            for (const std::string& text : test_texts::editsAt(written, at, alphabet)) {
                const bool general = readGenerally(text).has_value();
                expectAgreement(text, general);
                read += general ? 1 : 0;
            }
        }
    }
    EXPECT_GT(read, 100);
}

} // namespace
} // namespace notara
