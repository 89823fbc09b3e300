/*
 * Checks how a text with one style mask per UTF-16 code unit is turned into ranges and read back
 * from JSON. The range tests compare masks in memory with half-open start and end pairs; the
 * reading tests go the other way, mostly through bodyFromJson() on literal payloads. One test
 * joins both directions by writing ranges into a payload and reading it. The last two separate
 * bodies of another version, read as markup, from malformed ones, which throw.
 */
#include "model/errors.h"
#include "model/styled_body.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace notara {
namespace {

StyledBody bodyFromJson(const std::string& payload) {
    return StyledBody::fromJson(Json::parse(payload));
}

TEST(NoteStyle, BitsAndNamesFollowTheDeclaredOrder) {
    EXPECT_EQ(styleBit(NoteStyle::italic), 1);
    EXPECT_EQ(styleBit(NoteStyle::underline), 2);
    EXPECT_EQ(styleBit(NoteStyle::highlight), 4);
    EXPECT_EQ(styleBit(NoteStyle::large), 8);
    EXPECT_EQ(noteStyleName(NoteStyle::italic), "NoteStyle.italic");
    EXPECT_EQ(noteStyleName(NoteStyle::large), "NoteStyle.large");
}

TEST(StyledBody, RangesAreTheMaximalRunsOfNonZeroMasks) {
    // Equal neighbours join, and a mask of zero belongs to no range: positions 0 and 1 hold 1, 2
    // and 3 hold 3, position 4 is skipped and 5 stands alone, so the last range ends at 6, one
    // past the last unit.
    const StyledBody body("abcdef", {1, 1, 3, 3, 0, 1});
    const std::vector<StyleRange> expected{{0, 2, 1}, {2, 4, 3}, {5, 6, 1}};
    EXPECT_EQ(body.ranges(), expected);
    EXPECT_EQ(body.rangesJson().dump(),
              R"([{"start":0,"end":2,"mask":1},{"start":2,"end":4,"mask":3},{"start":5,"end":6,"mask":1}])");

    EXPECT_TRUE(StyledBody().ranges().empty());
    EXPECT_EQ(StyledBody().rangesJson().dump(), "[]");
    EXPECT_TRUE(StyledBody("plain").ranges().empty());
    EXPECT_EQ(StyledBody("plain").styles.size(), 5u);
}

// Runs are crossed a word at a time; runs of every length up to a few words, ending anywhere in a
// word, give the same ranges as a walk mask by mask.
TEST(StyledBody, RangesOfLongRunsMatchAWalkMaskByMask) {
    std::vector<StyleMask> masks;
    for (int run = 0; run < 60; ++run) {
        // Lengths go from 1 to 23. Neighbouring masks differ by 7 modulo 16, so no two runs merge;
        // runs 0, 16, 32 and 48 have mask zero and must yield no range.
        masks.insert(masks.end(), std::size_t(run % 23 + 1), StyleMask((run * 7) % 16));
    }
    std::vector<StyleRange> walked;
    for (std::size_t p = 0; p < masks.size();) {
        std::size_t q = p;
        while (q < masks.size() && masks[q] == masks[p]) {
            ++q;
        }
        if (masks[p] != 0) {
            walked.push_back({int(p), int(q), int(masks[p])});
        }
        p = q;
    }
    const StyledBody body(QString(qsizetype(masks.size()), u'x'), masks);
    EXPECT_EQ(body.ranges(), walked);
}

TEST(StyledBody, ReadsStoredRangesInOrderLaterOnesWinning) {
    // Ranges apply in turn: 2 to 5 with 12 overwrites the 1 at positions 2 and 3 instead of adding
    // to it, the empty range at 3 does nothing, and mask 0 clears position 4 again.
    const StyledBody body = bodyFromJson(R"({"body":"abcdef","bodyFormatVersion":1,"bodyStyles":[
        {"start":0,"end":4,"mask":1},{"start":2,"end":5,"mask":12},{"start":3,"end":3,"mask":2},
        {"start":4,"end":5,"mask":0}]})");
    EXPECT_EQ(body, StyledBody("abcdef", {1, 1, 12, 12, 0, 0}));

    // Positions count UTF-16 code units: the emoji takes two.
    const StyledBody emoji = bodyFromJson(R"({"body":"😀a","bodyFormatVersion":1.0,
        "bodyStyles":[{"start":0,"end":2,"mask":8},{"start":2,"end":3,"mask":1}]})");
    EXPECT_EQ(emoji.styles, (std::vector<StyleMask>{8, 8, 1}));
}

TEST(StyledBody, WrittenRangesReadBackToTheSameBody) {
    const StyledBody original("x😀 yz", {0, 9, 9, 9, 2, 2});
    Json payload = Json::object();
    payload["body"] = toUtf8(original.text);
    payload["bodyFormatVersion"] = 1;
    payload["bodyStyles"] = original.rangesJson();
    EXPECT_EQ(StyledBody::fromJson(payload), original);
}

TEST(StyledBody, BodiesOfAnyOtherVersionAreOlderMarkup) {
    for (const char* version :
         {"", R"(,"bodyFormatVersion":null)", R"(,"bodyFormatVersion":2)", R"(,"bodyFormatVersion":"1")",
          R"(,"bodyFormatVersion":true)", R"(,"bodyFormatVersion":1.5)"}) {
        SCOPED_TRACE(version);
        // The bodyStyles entry would be refused in version 1. Here it is ignored, and the
        // asterisks make "a" italic.
        const StyledBody body =
            bodyFromJson(std::string(R"({"body":"*a*b")") + version + R"(,"bodyStyles":[{"x":1}]})");
        EXPECT_EQ(body, StyledBody("ab", {1, 0}));
    }
}

TEST(StyledBody, MalformedBodiesAreRefusedWhole) {
    // Range numbers must be integers: an end of 1.0 is refused, although a version of 1.0 is
    // accepted above. An end may not pass the text's length of 3, so 4 fails, as does the largest
    // unsigned 64-bit value, which would become -1 if converted to a signed one.
    const std::vector<std::string> payloads{
        R"([])",
        R"({"bodyFormatVersion":1,"bodyStyles":[]})",
        R"({"body":5,"bodyFormatVersion":1,"bodyStyles":[]})",
        R"({"body":"abc","bodyFormatVersion":1})",
        R"({"body":"abc","bodyFormatVersion":1,"bodyStyles":{}})",
        R"({"body":"abc","bodyFormatVersion":1,"bodyStyles":[[0,1,1]]})",
        R"({"body":"abc","bodyFormatVersion":1,"bodyStyles":[{"start":0,"end":1}]})",
        R"({"body":"abc","bodyFormatVersion":1,"bodyStyles":[{"start":0,"end":1.0,"mask":1}]})",
        R"({"body":"abc","bodyFormatVersion":1,"bodyStyles":[{"start":"0","end":1,"mask":1}]})",
        R"({"body":"abc","bodyFormatVersion":1,"bodyStyles":[{"start":-1,"end":1,"mask":1}]})",
        R"({"body":"abc","bodyFormatVersion":1,"bodyStyles":[{"start":2,"end":1,"mask":1}]})",
        R"({"body":"abc","bodyFormatVersion":1,"bodyStyles":[{"start":0,"end":4,"mask":1}]})",
        R"({"body":"abc","bodyFormatVersion":1,"bodyStyles":[{"start":0,"end":18446744073709551615,"mask":1}]})",
        R"({"body":"abc","bodyFormatVersion":1,"bodyStyles":[{"start":0,"end":1,"mask":256}]})",
        R"({"body":"abc","bodyFormatVersion":1,"bodyStyles":[{"start":0,"end":1,"mask":-1}]})",
        // A good range before a bad one still fails the whole body.
        R"({"body":"abc","bodyFormatVersion":1,"bodyStyles":[{"start":0,"end":1,"mask":1},5]})",
    };
    for (const std::string& payload : payloads) {
        SCOPED_TRACE(payload);
        EXPECT_THROW(bodyFromJson(payload), FormatError);
    }
}

} // namespace
} // namespace notara
