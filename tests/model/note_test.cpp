/*
 * Checks how a note travels between its fields and its stored JSON. The tests build a note with
 * fullNote or take minimalPayload as JSON, change one thing, pass it through Note::fromJson or
 * toJson, and compare fields, whole notes or dumped text. Reading is forgiving in some places and
 * strict in others: several nulls and unreadable date strings take defaults, while wrong types
 * throw FormatError. A clock is handed to each read because missing times and missing checklist
 * ids are filled from it, so the expectations need a clock that stands still. The last tests cover
 * automatic titles and empty notes.
 */
#include "model/note.h"

#include "model/errors.h"
#include "support/fake_clock.h"

#include <gtest/gtest.h>

namespace notara {
namespace {

using test::FakeClock;

// For the notes whose missing times do not matter here.
const FakeClock kClock;

// Leaves out bodyFormatVersion, bodyStyles, hasAutomaticTitle and the other optional keys, so
// reading it exercises their defaults. It is returned by value, so a test can overwrite or erase
// keys without touching another test's payload.
Json minimalPayload() {
    return Json::parse(R"({"id":"1","title":"T","body":"*a*","folder":"F","tags":["x"],
        "colorValue":4294956768,"createdAt":"2024-03-05T10:00:00.000","updatedAt":"2024-03-05T11:00:00.000"})");
}

// Gives the optional fields values that differ from their defaults, so a field lost in a round
// trip shows up as an inequality. The creation time has microseconds, which a form cut to
// milliseconds would lose.
Note fullNote() {
    Note note = Note::make("1709600000000000", "장보기", "ab😀", "Work", {"a", "b"}, 0xFFD7F9E9,
                           DateTime::fromLocalFields({2024, 3, 5, 10, 0, 0, 123456}),
                           DateTime::fromLocalFields({2024, 3, 6, 11, 0, 0, 0}));
    // One mask per UTF-16 unit: "a" and "b" take one each and the emoji takes two, which makes
    // four. The last two must stay equal, or a style run would split the surrogate pair.
    note.bodyStyles = {1, 1, 4, 4};
    note.checklistItems = {{"c1", "Milk", true}, {"c2", "", false}};
    note.isFavorite = true;
    note.isPinned = true;
    note.hasAutomaticTitle = false;
    note.deletedAt = DateTime::parse("2024-03-07T08:00:00.000001Z");
    note.darkColorValue = 0xFF1F4D3A;
    return note;
}

TEST(NoteTest, PayloadHasEveryKeyInOrderAndNullDeletedAt) {
    Note note = fullNote();
    // Cleared so that the test can show the key is still written, as null, and not left out.
    note.deletedAt.reset();
    const Json payload = note.toJson();
    std::vector<std::string> keys;
    for (const auto& [key, value] : payload.items()) {
        keys.push_back(key);
    }
    // Comparing vectors checks the order as well as the names, so moving a key in toJson fails
    // here even when no key is lost.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "title", "body", "bodyFormatVersion", "bodyStyles",
                                              "folder", "tags", "checklistItems", "colorValue", "createdAt",
                                              "updatedAt", "isFavorite", "isPinned", "hasAutomaticTitle",
                                              "deletedAt", "darkColorValue"}));
    // The list every place that spells a stored field is kept in step with.
    EXPECT_EQ(keys, std::vector<std::string>(kStoredNoteKeys.begin(), kStoredNoteKeys.end()));
    EXPECT_EQ(payload["bodyFormatVersion"], 1);
    EXPECT_TRUE(payload["deletedAt"].is_null());
    // 0xFFD7F9E9 is 4292344297, which is above the signed 32-bit range; held in 32 signed bits it
    // would be written as a negative number.
    EXPECT_EQ(payload["colorValue"].dump(), "4292344297");
    // Equal neighbouring masks are joined into runs whose end is exclusive: {1, 1, 4, 4} becomes 0
    // to 2 with mask 1 and 2 to 4 with mask 4.
    EXPECT_EQ(payload["bodyStyles"].dump(), R"([{"start":0,"end":2,"mask":1},{"start":2,"end":4,"mask":4}])");
    EXPECT_EQ(payload["checklistItems"].dump(), R"([{"id":"c1","text":"Milk","isChecked":true},)"
                                                R"({"id":"c2","text":"","isChecked":false}])");
}

TEST(NoteTest, JsonRoundTripKeepsEveryField) {
    const Note note = fullNote();
    EXPECT_EQ(Note::fromJson(note.toJson(), kClock), note);
    // Goes through text as well, so the values are read with the types the parser gives them and
    // not those toJson put in.
    EXPECT_EQ(Note::fromJson(Json::parse(note.toJson().dump()), kClock), note);
}

// A plain body read from a payload holds no masks, and is the same note as with a zero per unit.
TEST(NoteTest, PlainBodiesReadKeepNoMasksAndEqualTheirZeroFilledForm) {
    Note styled = fullNote();
    Note zeros = styled;
    // Spells out "no style" for each unit of the body, the long form of what an empty mask list
    // means.
    zeros.bodyStyles.assign(std::size_t(zeros.body.size()), 0);
    Json payload = styled.toJson();
    payload["bodyStyles"] = Json::array();
    const Note plain = Note::fromJson(payload, kClock);
    EXPECT_TRUE(plain.bodyStyles.empty());
    EXPECT_EQ(plain.styledBody(), StyledBody(plain.body));
    // An empty mask list must be written back as an empty array, or saving a plain note would
    // change its stored text.
    EXPECT_EQ(plain.toJson(), payload);
    EXPECT_EQ(plain, zeros);
    // Compared in both directions, since equality has to treat a missing list as zeros whichever
    // side lacks it.
    EXPECT_EQ(zeros, plain);
    EXPECT_EQ(zeros.toJson(), plain.toJson());
    // Masks still tell styled bodies apart, held or not.
    EXPECT_NE(plain, styled);
    EXPECT_NE(styled, plain);
    Note otherStyle = styled;
    // Only the last mask differs from the styled note, so equality must compare the mask values
    // and not just whether both notes hold some.
    otherStyle.bodyStyles = {1, 1, 4, 2};
    EXPECT_NE(otherStyle, styled);
    // So does any other field.
    Note retitled = zeros;
    retitled.title = "other";
    EXPECT_NE(retitled, plain);
}

TEST(NoteTest, MinimalPayloadTakesDefaultsAndConvertsOlderMarkup) {
    const Note note = Note::fromJson(minimalPayload(), kClock);
    EXPECT_TRUE(note.checklistItems.empty());
    EXPECT_EQ(note.darkColorValue, 0xFF1F2A44);
    EXPECT_FALSE(note.isFavorite);
    EXPECT_FALSE(note.isPinned);
    EXPECT_FALSE(note.deletedAt);
    // The key is absent, so the flag comes from the title, and "T" is not one of the old automatic
    // titles.
    EXPECT_FALSE(note.hasAutomaticTitle);
    // With no format version in the payload, the asterisks are read as markup: the three
    // characters "*a*" become the single unit "a" with mask 1.
    EXPECT_EQ(note.body, "a");
    EXPECT_EQ(note.bodyStyles, std::vector<StyleMask>{1});
}

TEST(NoteTest, NullsGiveTheirDefaults) {
    FakeClock clock;
    // A date string that cannot be read is tolerated: createdAt falls back to the clock and
    // deletedAt to none. The body has to be a string, since null there is refused, as
    // WrongTypesFail shows.
    const Json payload = Json::parse(R"({"id":"1","body":"","title":null,"folder":null,"tags":null,
        "checklistItems":null,"colorValue":null,"createdAt":"not a date","updatedAt":null,"deletedAt":"soon"})");
    const Note note = Note::fromJson(payload, clock);
    EXPECT_EQ(note.title, "제목 없음");
    EXPECT_EQ(note.folder, "개인");
    EXPECT_TRUE(note.tags.isEmpty());
    EXPECT_EQ(note.colorValue, 0xFFFFD6E0);
    EXPECT_EQ(note.createdAt, clock.now());
    EXPECT_EQ(note.updatedAt, clock.now());
    EXPECT_FALSE(note.deletedAt);
    EXPECT_FALSE(note.hasAutomaticTitle);
}

TEST(NoteTest, AutomaticTitleFlagDefaultsFromTheExactOldTitles) {
    // The match is exact, so the trailing space in "New note " is enough to make it a title the
    // user wrote.
    const std::pair<const char*, bool> cases[] = {
        {"New note", true}, {"새 메모", true}, {"New note ", false}, {"Plan", false}};
    for (const auto& [title, expected] : cases) {
        Json payload = minimalPayload();
        payload["title"] = title;
        EXPECT_EQ(Note::fromJson(payload, kClock).hasAutomaticTitle, expected) << title;
    }
}

TEST(NoteTest, TagsAndChecklistElementsAreNormalised) {
    FakeClock clock;
    Json payload = minimalPayload();
    // Numbers turn into their text and empty tags are dropped, so four elements leave three tags.
    payload["tags"] = Json::parse(R"([1, "", "a", 2.5])");
    // The 5 is not an object and is dropped; the object without an id is kept and takes its id
    // from the clock.
    payload["checklistItems"] = Json::parse(R"([5, {"text":"only text"}])");
    const Note note = Note::fromJson(payload, clock);
    EXPECT_EQ(note.tags, (QStringList{"1", "a", "2.5"}));
    ASSERT_EQ(note.checklistItems.size(), 1u);
    EXPECT_EQ(note.checklistItems[0].id, microsecondIdentifier(clock.now()));
    EXPECT_EQ(note.checklistItems[0].text, "only text");
    EXPECT_FALSE(note.checklistItems[0].isChecked);
}

TEST(NoteTest, ItemsWithoutIdsInOneNoteGetDistinctIds) {
    FakeClock clock;
    const std::int64_t now = clock.now().microsecondsSinceEpoch();
    Json payload = minimalPayload();
    // The second item already owns now + 1. The first takes now, and the third must step over the
    // used value to now + 2; counting only the generated ids would give it now + 1 and a clash.
    payload["checklistItems"] = Json::parse(R"([{"text":"a"}, {"id":")" + std::to_string(now + 1) +
                                            R"(","text":"b"}, {"id":null,"text":"c"}])");
    const Note note = Note::fromJson(payload, clock);
    ASSERT_EQ(note.checklistItems.size(), 3u);
    EXPECT_EQ(note.checklistItems[0].id, QString::number(now));
    EXPECT_EQ(note.checklistItems[1].id, QString::number(now + 1));
    EXPECT_EQ(note.checklistItems[2].id, QString::number(now + 2));
}

// An integer that does not fit 64 signed bits would come back as another number; it is refused.
TEST(NoteTest, ColoursBeyondTheSignedRangeFail) {
    for (const char* key : {"colorValue", "darkColorValue"}) {
        // The first value is 2^63, one above the largest signed 64-bit number; the second is 2^64
        // - 1, which would turn into -1.
        for (const char* value : {"9223372036854775808", "18446744073709551615"}) {
            Json payload = minimalPayload();
            payload[key] = Json::parse(value);
            EXPECT_THROW(Note::fromJson(payload, kClock), FormatError) << key << " " << value;
        }
        Json payload = minimalPayload();
        // The largest signed value is still accepted and must come back digit for digit.
        payload[key] = Json::parse("9223372036854775807");
        EXPECT_EQ(Note::fromJson(payload, kClock).toJson()[key].dump(), "9223372036854775807") << key;
    }
}

TEST(NoteTest, WrongTypesFail) {
    // Each value is valid JSON of the wrong type, put alone into a payload that otherwise reads,
    // so the exception can only come from that key.
    const std::pair<const char*, const char*> cases[] = {
        {"id", "5"},
        {"body", "null"},
        {"title", "3"},
        {"isPinned", "\"yes\""},
        {"tags", "{}"},
        {"colorValue", "1.5"},
        {"folder", "[]"},
        {"createdAt", "12"},
        {"checklistItems", "\"x\""},
        {"darkColorValue", "\"dark\""},
        {"deletedAt", "false"},
    };
    for (const auto& [key, value] : cases) {
        Json payload = minimalPayload();
        payload[key] = Json::parse(value);
        EXPECT_THROW(Note::fromJson(payload, kClock), FormatError) << key;
    }
    Json withoutId = minimalPayload();
    withoutId.erase("id");
    EXPECT_THROW(Note::fromJson(withoutId, kClock), FormatError);
    // A checklist element that is no object is dropped, but an object that cannot be read fails
    // the whole note.
    Json badItem = minimalPayload();
    badItem["checklistItems"] = Json::parse(R"([{"id":"1","isChecked":"no"}])");
    EXPECT_THROW(Note::fromJson(badItem, kClock), FormatError);
}

TEST(NoteTest, AutomaticTitleInBothLanguages) {
    // The year 987 shows the padding to four digits in both forms.
    const DateTime date = DateTime::fromLocalFields({987, 12, 9, 12, 0, 0, 0});
    EXPECT_EQ(automaticNoteTitle(date, "ko"), "0987/12/09");
    EXPECT_EQ(automaticNoteTitle(date, "en"), "09/Dec/0987");
    // A language other than Korean, here "fr", gets the English form.
    EXPECT_EQ(automaticNoteTitle(DateTime::fromLocalFields({2024, 3, 5}), "fr"), "05/Mar/2024");
}

TEST(NoteTest, EmptyNoteHasTheAutomaticTitleOfItsLanguage) {
    FakeClock clock;
    // The folder name is passed in and kept as given; the language decides only the form of the
    // title.
    const Note ko = Note::empty(0xFFD8E8FF, "ko", "개인", clock);
    EXPECT_EQ(ko.folder, "개인");
    EXPECT_EQ(ko.title, automaticNoteTitle(clock.now(), "ko"));
    EXPECT_TRUE(ko.hasAutomaticTitle);
    EXPECT_EQ(ko.id, microsecondIdentifier(clock.now()));
    EXPECT_EQ(ko.colorValue, 0xFFD8E8FF);
    EXPECT_EQ(ko.createdAt, clock.now());
    EXPECT_EQ(ko.updatedAt, clock.now());
    const Note en = Note::empty(0xFFD8E8FF, "en", "Personal", clock);
    EXPECT_EQ(en.folder, "Personal");
    EXPECT_EQ(en.title, automaticNoteTitle(clock.now(), "en"));
    EXPECT_TRUE(en.body.isEmpty());
    EXPECT_TRUE(en.bodyStyles.empty());
}

} // namespace
} // namespace notara
