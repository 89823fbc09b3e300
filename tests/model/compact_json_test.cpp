#include "model/compact_json.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace notara {
namespace {

// What the library's own writer gives, or nothing when it refuses the value.
std::optional<std::string> libraryText(const Json& value) {
    try {
        return value.dump();
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

std::optional<std::string> ourText(const Json& value) {
    try {
        return fastCompactJson(value);
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

TEST(CompactJsonTest, WritesExactlyWhatTheLibraryWrites) {
    const std::vector<std::string> strings = {
        "",
        "plain text that is longer than one block of eight bytes",
        "quote \" backslash \\ slash / tab \t newline \n return \r",
        std::string("\x00\x01\x08\x0b\x0c\x1f\x7f", 7),
        "장보기 목록과 😀 그리고 é",
        "\xe2\x80\xa8 line separator and \xef\xbb\xbf byte-order mark",
        "ends in a quote\"",
        // Malformed UTF-8: lone continuation, overlong, surrogate, past U+10FFFF, cut short.
        "abc\x80",
        "\xc0\xaf",
        "\xed\xa0\x80",
        "\xf4\x90\x80\x80",
        "long enough text then \xe2\x82",
    };
    for (const std::string& text : strings) {
        Json payload = Json::object();
        payload["body"] = text;
        payload[text] = Json::array({1, -2, 1.5, 15.0, true, nullptr, text, Json::object()});
        EXPECT_EQ(ourText(payload), libraryText(payload)) << text;
    }
}

TEST(CompactJsonTest, AgreesWithTheLibraryOnRandomBytes) {
    std::mt19937 random(7);
    // Mostly ASCII with the bytes that need care mixed in, so that both the block-wise skipping
    // and every kind of UTF-8 sequence, well-formed or not, are met.
    const std::string alphabet = std::string("aZ \"\\\n\t\x01\x1f\x7f", 11) +
                                 "\xc2\xa9\xe2\x82\xac\xf0\x9f\x98\x80\xed\xa0\x80\xc0\xff";
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int length = int(random() % 40);
        for (int i = 0; i < length; ++i) {
            text += random() % 3 == 0 ? alphabet[random() % alphabet.size()] : char('a' + random() % 26);
        }
        const Json value = Json::array({text});
        ASSERT_EQ(ourText(value), libraryText(value)) << round;
    }
}

} // namespace
} // namespace notara
