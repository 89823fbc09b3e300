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

namespace notara {
namespace {

// Stored text goes through toUtf8; it must give byte for byte what Qt's own conversion gives, lone
// halves of surrogate pairs included, on each side of the four-units-at-a-time path.
TEST(Utf8TextTest, GivesExactlyQtsOwnBytes) {
    const std::vector<QString> cases{
        QString(),
        QStringLiteral(""),
        QStringLiteral("a"),
        QStringLiteral("abc"),
        QStringLiteral("abcd"),
        QStringLiteral("abcdefghi"),
        QStringLiteral("\u007f\u0080\u07ff\u0800\uffff"),
        QStringLiteral("plain then 한글 then é"),
        QStringLiteral("abc😀defg😀"),
        QString(QChar(0xD83D)) + QStringLiteral("abcd"),
        QStringLiteral("abcd") + QChar(0xD83D),
        QStringLiteral("abc") + QChar(0xDE00) + QStringLiteral("defg"),
        QString(QChar(0xD83D)) + QChar(0xD83D) + QChar(0xDE00),
        QString(QChar(0xDE00)) + QChar(0xD83D),
        QString(QChar(0)) + QStringLiteral("\n\t\"\\"),
    };
    for (const QString& text : cases) {
        EXPECT_EQ(toUtf8(text), text.toStdString()) << text.toStdString();
    }

    // Random texts from units that favour the edges: ASCII runs, two- and three-byte forms and both
    // halves of pairs, in and out of order.
    const std::vector<char16_t> pool{u'a',   u'b',   u' ',   u'\n',  0x7f,   0x80,   0x7ff, 0x800,
                                     0xac00, 0xfffd, 0xffff, 0xd800, 0xdbff, 0xdc00, 0xdfff};
    std::mt19937 random(90210);
    for (int round = 0; round < 2000; ++round) {
        QString text;
        const int length = int(random() % 24);
        for (int i = 0; i < length; ++i) {
            text += QChar(pool[random() % pool.size()]);
        }
        ASSERT_EQ(toUtf8(text), text.toStdString()) << round;
    }
}

} // namespace
} // namespace notara
