/*
 * Pins down which JSON note payloads are accepted and which message each rejection carries. A
 * single-note case starts from a valid payload, applies one change function and compares the text
 * thrown by validateNotes with the expected one, while notePayloadProblem has to agree on whether
 * there is a problem at all. Several cases break more than one field on purpose, because the
 * message then shows which check runs first. The list tests add what one note cannot show: the
 * shape of the list, ids repeated between notes, and which of two failing notes is reported.
 */
#include "storage/validate_notes.h"

#include "model/errors.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace notara {
namespace {

// Builds a fresh payload that passes validation, with the optional keys present so that a case can
// break or erase one of them. The body is five UTF-16 units long, the limit that the range cases
// count against. The id is a parameter because two notes in one list must not share it.
Json validPayload(const std::string& id = "n1") {
    return Json{
        {"id", id},
        {"title", "Title"},
        {"body", "abcde"},
        {"bodyFormatVersion", 1},
        {"bodyStyles", Json::array({Json{{"start", 0}, {"end", 2}, {"mask", 1}}})},
        {"folder", "Personal"},
        {"tags", Json::array({"a", "b"})},
        {"checklistItems", Json::array({Json{{"id", "c1"}, {"text", "x"}, {"isChecked", false}}})},
        {"colorValue", 4294956768LL},
        {"createdAt", "2024-03-05T10:11:12.123"},
        {"updatedAt", "2024-03-05T10:11:12.123456"},
        {"isFavorite", false},
        {"isPinned", true},
        {"hasAutomaticTitle", false},
        {"deletedAt", nullptr},
        {"darkColorValue", 4280232516LL},
    };
}

// The message validateNotes raises for `list`, or "" when the list is valid.
std::string messageFor(const Json& list) {
    // Only FormatError becomes text. An exception of another type leaves the helper and fails the
    // test instead of being compared as a message.
    try {
        validateNotes(list);
        return "";
    } catch (const FormatError& error) {
        return error.what();
    }
}

// Builds a bodyStyles array from triples of start, end and mask. The members are Json and not int,
// so that 0.0 or 18446744073709551615 reaches the validator with its own number type.
Json ranges(std::initializer_list<std::array<Json, 3>> entries) {
    Json list = Json::array();
    for (const auto& [start, end, mask] : entries) {
        list.push_back(Json{{"start", start}, {"end", end}, {"mask", mask}});
    }
    return list;
}

// One row of the table. The change function gets the payload by reference, so it may edit a key or
// replace the whole value, as the "not an object" row does. An empty expected text means the
// payload must pass.
struct Case {
    const char* name;
    std::function<void(Json&)> change;
    std::string expected;
};

TEST(ValidateNotesTest, SinglePayloadCases) {
    const Case cases[] = {
        {"valid as written", [](Json&) {}, ""},
        {"unknown keys are kept", [](Json& p) { p["extra"] = Json::object(); }, ""},
        {"only the required keys",
         [](Json& p) {
             // What stays is id, title, body, folder, tags, colorValue, createdAt and updatedAt.
             // The version and the styles have to go together, since version 1 without styles is
             // rejected in a later row.
             for (const char* key : {"bodyFormatVersion", "bodyStyles", "checklistItems", "isFavorite",
                                     "isPinned", "hasAutomaticTitle", "deletedAt", "darkColorValue"}) {
                 p.erase(key);
             }
         },
         ""},
        {"not an object", [](Json& p) { p = Json::array(); }, "Invalid or duplicate note."},
        {"id missing", [](Json& p) { p.erase("id"); }, "Invalid or duplicate note."},
        {"id empty", [](Json& p) { p["id"] = ""; }, "Invalid or duplicate note."},
        {"id a number", [](Json& p) { p["id"] = 7; }, "Invalid or duplicate note."},
        {"title null", [](Json& p) { p["title"] = nullptr; }, "Invalid or duplicate note."},
        {"body missing", [](Json& p) { p.erase("body"); }, "Invalid or duplicate note."},
        {"folder a number", [](Json& p) { p["folder"] = 1; }, "Invalid or duplicate note."},
        {"colorValue with a fraction", [](Json& p) { p["colorValue"] = 1.0; }, "Invalid or duplicate note."},
        {"colorValue a text", [](Json& p) { p["colorValue"] = "1"; }, "Invalid or duplicate note."},
        // A reader would have to wrap or clamp these into another colour.
        {"colorValue beyond int64", [](Json& p) { p["colorValue"] = 18446744073709551615ULL; },
         "Invalid or duplicate note."},
        {"colorValue 2^63", [](Json& p) { p["colorValue"] = 9223372036854775808ULL; },
         "Invalid or duplicate note."},
        {"colorValue at the int64 ends",
         [](Json& p) {
             // Both ends of the signed 64-bit range pass. One more than the upper end,
             // 9223372036854775808, is refused for either colour, though with different messages.
             p["colorValue"] = std::numeric_limits<std::int64_t>::max();
             p["darkColorValue"] = std::numeric_limits<std::int64_t>::min();
         },
         ""},
        {"darkColorValue 2^63", [](Json& p) { p["darkColorValue"] = 9223372036854775808ULL; },
         "Invalid dark color."},
        {"tags holding a number",
         [](Json& p) {
             // One element of the wrong type rejects the whole note, even though "a" before it is
             // a valid tag.
             p["tags"] = Json::array({"a", 1});
         },
         "Invalid or duplicate note."},
        {"tags an object", [](Json& p) { p["tags"] = Json::object(); }, "Invalid or duplicate note."},
        {"createdAt missing", [](Json& p) { p.erase("createdAt"); }, "Invalid createdAt."},
        {"createdAt unparsable", [](Json& p) { p["createdAt"] = "yesterday"; }, "Invalid createdAt."},
        {"createdAt checked before updatedAt",
         [](Json& p) {
             // Both dates are broken, so the message tells which of the two is checked first.
             p["createdAt"] = 5;
             p["updatedAt"] = 5;
         },
         "Invalid createdAt."},
        {"createdAt whose instant does not fit", [](Json& p) { p["createdAt"] = "+800000-03-05"; },
         "Invalid createdAt."},
        {"updatedAt whose instant does not fit", [](Json& p) { p["updatedAt"] = "-300000-01-01"; },
         "Invalid updatedAt."},
        {"deletedAt whose instant does not fit", [](Json& p) { p["deletedAt"] = "+294248-01-01T00:00Z"; },
         "Invalid deletion date."},
        {"dates at the far ends that fit",
         [](Json& p) {
             // The later date is 9223372036854775807 microseconds after the start of 1970, the
             // largest instant a signed 64-bit count can hold. The year 294248 in the row above
             // lies past it.
             p["createdAt"] = "-290000-01-01";
             p["updatedAt"] = "+294247-01-10T04:00:54.775807Z";
         },
         ""},
        {"updatedAt null", [](Json& p) { p["updatedAt"] = nullptr; }, "Invalid updatedAt."},
        {"updatedAt with zone", [](Json& p) { p["updatedAt"] = "2024-03-05T10:11:12Z"; }, ""},
        {"deletedAt absent", [](Json& p) { p.erase("deletedAt"); }, ""},
        {"deletedAt a date", [](Json& p) { p["deletedAt"] = "20240305"; }, ""},
        {"deletedAt unparsable", [](Json& p) { p["deletedAt"] = "soon"; }, "Invalid deletion date."},
        {"deletedAt a number", [](Json& p) { p["deletedAt"] = 0; }, "Invalid deletion date."},
        {"isFavorite a text", [](Json& p) { p["isFavorite"] = "yes"; }, "Invalid isFavorite."},
        {"isPinned a number", [](Json& p) { p["isPinned"] = 1; }, "Invalid isPinned."},
        {"hasAutomaticTitle a text", [](Json& p) { p["hasAutomaticTitle"] = "true"; },
         "Invalid hasAutomaticTitle."},
        {"flags null", [](Json& p) { p["isFavorite"] = p["isPinned"] = p["hasAutomaticTitle"] = nullptr; },
         ""},
        {"flags in order",
         [](Json& p) {
             // isPinned is broken first here, yet isFavorite is reported: the order comes from the
             // validator and not from the edits.
             p["isPinned"] = 0;
             p["isFavorite"] = 0;
         },
         "Invalid isFavorite."},
        {"darkColorValue with a fraction", [](Json& p) { p["darkColorValue"] = 1.5; }, "Invalid dark color."},
        {"darkColorValue null", [](Json& p) { p["darkColorValue"] = nullptr; }, ""},
        {"version 2", [](Json& p) { p["bodyFormatVersion"] = 2; }, "Unsupported body formatting."},
        {"version as text", [](Json& p) { p["bodyFormatVersion"] = "1"; }, "Unsupported body formatting."},
        {"version true", [](Json& p) { p["bodyFormatVersion"] = true; }, "Unsupported body formatting."},
        {"version 1.0", [](Json& p) { p["bodyFormatVersion"] = 1.0; }, ""},
        {"version 1 without styles", [](Json& p) { p.erase("bodyStyles"); }, "Unsupported body formatting."},
        {"version 1 with an object", [](Json& p) { p["bodyStyles"] = Json::object(); },
         "Unsupported body formatting."},
        {"no version, styles ignored",
         [](Json& p) {
             // With no version key bodyStyles is not examined, so even a text in place of the
             // array passes.
             p.erase("bodyFormatVersion");
             p["bodyStyles"] = "garbage";
         },
         ""},
        {"touching ranges",
         [](Json& p) {
             // Ranges are half-open. The first covers units 0 to 2 and the second starts at 3, so
             // they touch without overlapping. The end of 5 equals the body length and is still
             // allowed, as is mask 15.
             p["bodyStyles"] = ranges({{0, 3, 1}, {3, 5, 15}});
         },
         ""},
        {"overlapping ranges",
         [](Json& p) {
             // Unit 2 would belong to both ranges, because the second starts before the first ends
             // at 3. Equal masks do not excuse the overlap.
             p["bodyStyles"] = ranges({{0, 3, 1}, {2, 5, 1}});
         },
         "Invalid body style range."},
        {"descending ranges",
         [](Json& p) {
             // These two ranges do not overlap; only their order is at fault.
             p["bodyStyles"] = ranges({{3, 5, 1}, {0, 2, 1}});
         },
         "Invalid body style range."},
        {"end past the body",
         [](Json& p) {
             // The body "abcde" has five units, so an end of 6 is one too many.
             p["bodyStyles"] = ranges({{0, 6, 1}});
         },
         "Invalid body style range."},
        {"mask 0",
         [](Json& p) {
             p["bodyStyles"] = ranges({{0, 1, 0}});
         },
         "Invalid body style range."},
        {"mask 16",
         [](Json& p) {
             // Mask 15 passes in the touching ranges row, which makes 16 the first value over the
             // limit.
             p["bodyStyles"] = ranges({{0, 1, 16}});
         },
         "Invalid body style range."},
        {"empty range",
         [](Json& p) {
             // The start has to be strictly below the end, so a range that covers no unit is
             // refused.
             p["bodyStyles"] = ranges({{2, 2, 1}});
         },
         "Invalid body style range."},
        {"negative start",
         [](Json& p) {
             p["bodyStyles"] = ranges({{-1, 2, 1}});
         },
         "Invalid body style range."},
        {"start with a fraction",
         [](Json& p) {
             // 0.0 equals 0 but is stored as a floating-point number, and range members must be
             // integers. bodyFormatVersion is looser: its row with 1.0 passes.
             p["bodyStyles"] = ranges({{0.0, 2, 1}});
         },
         "Invalid body style range."},
        {"huge end",
         [](Json& p) {
             // This is the largest unsigned 64-bit value. Converted to a signed 64-bit number it
             // would become -1, so the check must not depend on such a conversion.
             p["bodyStyles"] = ranges({{0, 18446744073709551615ULL, 1}});
         },
         "Invalid body style range."},
        {"range not an object", [](Json& p) { p["bodyStyles"] = Json::array({1}); },
         "Invalid body style range."},
        // "a", a non-BMP emoji (two UTF-16 units) and a Hangul syllable: four units in all.
        {"UTF-16 length reached",
         [](Json& p) {
             // The body takes 1 + 4 + 3 = 8 bytes but 1 + 2 + 1 = 4 units. An end of 4 would fail
             // if code points were counted, as there are only three.
             p["body"] = "a\xF0\x9F\x98\x80\xEA\xB0\x80";
             p["bodyStyles"] = ranges({{0, 4, 2}});
         },
         ""},
        {"UTF-16 length passed",
         [](Json& p) {
             // An end of 5 would pass if the 8 bytes were taken as the length, so this row and the
             // one before it fix the unit of measure.
             p["body"] = "a\xF0\x9F\x98\x80\xEA\xB0\x80";
             p["bodyStyles"] = ranges({{0, 5, 2}});
         },
         "Invalid body style range."},
        // Counted eight bytes at a time: sequences that straddle the words, and a tail of one byte.
        {"UTF-16 length of a longer body reached",
         [](Json& p) {
             // The three pieces hold 4 + 7 + 2 = 13 units in 8 + 15 + 2 = 25 bytes, which is three
             // words of eight and one byte left over. The literal is split because a hex escape
             // takes every hex digit that follows: "\x80a" would be read as one escape.
             p["body"] = "a\xF0\x9F\x98\x80\xEA\xB0\x80"
                         "a\xF0\x9F\x98\x80\xEA\xB0\x80\xEA\xB0\x80\xF0\x9F\x98\x80"
                         "ab";
             p["bodyStyles"] = ranges({{0, 13, 2}});
         },
         ""},
        {"UTF-16 length of a longer body passed",
         [](Json& p) {
             p["body"] = "a\xF0\x9F\x98\x80\xEA\xB0\x80"
                         "a\xF0\x9F\x98\x80\xEA\xB0\x80\xEA\xB0\x80\xF0\x9F\x98\x80"
                         "ab";
             p["bodyStyles"] = ranges({{0, 14, 2}});
         },
         "Invalid body style range."},
        {"checklist an object", [](Json& p) { p["checklistItems"] = Json::object(); }, "Invalid checklist."},
        {"checklist null", [](Json& p) { p["checklistItems"] = nullptr; }, ""},
        {"checklist item a number", [](Json& p) { p["checklistItems"] = Json::array({5}); },
         "Invalid checklist item."},
        {"checklist item without isChecked", [](Json& p) { p["checklistItems"][0].erase("isChecked"); },
         "Invalid checklist item."},
        {"checklist item without text", [](Json& p) { p["checklistItems"][0].erase("text"); },
         "Invalid checklist item."},
        {"checklist item with empty id", [](Json& p) { p["checklistItems"][0]["id"] = ""; },
         "Invalid checklist item."},
        {"checklist ids repeated", [](Json& p) { p["checklistItems"].push_back(p["checklistItems"][0]); },
         "Invalid checklist item."},
        {"steps in order",
         [](Json& p) {
             // Three fields are broken, and updatedAt is reported although it is changed last. The
             // dates are therefore checked before the dark colour and the checklist.
             p["checklistItems"] = 1;
             p["darkColorValue"] = "x";
             p["updatedAt"] = "x";
         },
         "Invalid updatedAt."},
    };
    for (const Case& c : cases) {
        Json payload = validPayload();
        // The change works on a payload built anew for this row, so no edit carries over to the
        // next.
        c.change(payload);
        EXPECT_EQ(messageFor(Json::array({payload})), c.expected) << c.name;
        // Only the presence of a problem is compared here; the wording is covered by the line
        // above through validateNotes.
        EXPECT_EQ(notePayloadProblem(payload) == nullptr, c.expected.empty()) << c.name;
    }
}

TEST(ValidateNotesTest, ListCases) {
    Json badDate = validPayload("n2");
    badDate["createdAt"] = "x";
    Json badPin = validPayload("n3");
    badPin["isPinned"] = "x";
    // Shares its id with the first valid note and also has a bad date, so the message reveals
    // which fault is found first.
    Json repeatedWithBadDate = validPayload("n1");
    repeatedWithBadDate["createdAt"] = "x";

    EXPECT_EQ(messageFor(Json::object()), "Expected a note list.");
    // A default-constructed Json is null, which is not the same as an empty list: null is refused
    // and the empty list passes.
    EXPECT_EQ(messageFor(Json()), "Expected a note list.");
    EXPECT_EQ(messageFor(Json::array()), "");
    EXPECT_EQ(messageFor(Json::array({validPayload("n1"), validPayload("n2")})), "");
    EXPECT_EQ(messageFor(Json::array({validPayload("n1"), validPayload("n1")})),
              "Invalid or duplicate note.");
    // The first failing payload decides; a repeated id fails before anything else about it.
    EXPECT_EQ(messageFor(Json::array({badPin, badDate})), "Invalid isPinned.");
    EXPECT_EQ(messageFor(Json::array({badDate, badPin})), "Invalid createdAt.");
    EXPECT_EQ(messageFor(Json::array({validPayload("n1"), repeatedWithBadDate})),
              "Invalid or duplicate note.");
}

TEST(ValidateNotesTest, ValidatorFollowsTheListOneByOne) {
    // The validator keeps the ids it has seen between calls, so one instance must serve exactly
    // one list. A null result means the payload was accepted.
    NoteListValidator validator;
    EXPECT_EQ(validator.check(validPayload("a")), nullptr);
    EXPECT_EQ(validator.check(validPayload("b")), nullptr);
    // The repeated id is two calls back, so remembering only the previous one would not be enough.
    EXPECT_STREQ(validator.check(validPayload("a")), "Invalid or duplicate note.");
}

} // namespace
} // namespace notara
