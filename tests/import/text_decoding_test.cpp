#include "import/import_test_support.h"
#include "import/text_decoding.h"

#include <gtest/gtest.h>

#include <QStringEncoder>

namespace notara {
namespace {

QByteArray utf16(const QString& text, QStringConverter::Encoding encoding) {
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

TEST(TextDecodingTest, EachEncodingIsRecognisedAndDecoded) {
    const QString hangul = QString::fromUtf8("한글 메모 ✓ 𝄞");
    struct Case {
        const char* name;
        QByteArray bytes;
        TextEncoding encoding;
        QString text;
    };
    const Case cases[] = {
        {"plain ASCII", "plain", TextEncoding::utf8, QStringLiteral("plain")},
        {"UTF-8", hangul.toUtf8(), TextEncoding::utf8, hangul},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + hangul.toUtf8(), TextEncoding::utf8Bom, hangul},
        {"UTF-16 LE with BOM", utf16(hangul, QStringConverter::Utf16LE), TextEncoding::utf16LeBom, hangul},
        {"UTF-16 BE with BOM", utf16(hangul, QStringConverter::Utf16BE), TextEncoding::utf16BeBom, hangul},
        {"CP949 Notepad file", test::fixture(QStringLiteral("cp949.txt")), TextEncoding::cp949,
         QString::fromUtf8("옛날 메모장 파일\r\n한글 문서는 CP949로 저장됐다. 똠방각하 펲시\r\n")},
        // 가 and 힣 ends of the KS X 1001 syllables; 갂 the first of the extended ones.
        {"CP949 table ends", "\xB0\xA1\xC8\xFE\x81\x41", TextEncoding::cp949, QString::fromUtf8("가힝갂")},
        {"empty", "", TextEncoding::utf8, QString()},
        // Only the first mark is one; a second is a character of the text.
        {"UTF-16 LE, two marks", QByteArray("\xFF\xFE\xFF\xFE\x41\x00", 6), TextEncoding::utf16LeBom,
         QString(QChar(0xFEFF)) + u'A'},
        {"UTF-8, two marks", "\xEF\xBB\xBF\xEF\xBB\xBF" "a", TextEncoding::utf8Bom, QString(QChar(0xFEFF)) + u'a'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = decodeText(c.bytes);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->encoding, c.encoding);
        EXPECT_EQ(decoded->text, c.text);
    }
}

TEST(TextDecodingTest, BytesNoEncodingReadsCleanlyAreRefused) {
    const QByteArray cases[] = {
        "\x80",                   // no CP949 lead byte
        "\xB0",                   // a lead byte without its trail
        "\xC9\x20",               // a trail byte out of range
        "\xA2\xE8",               // a pair CP949 leaves unmapped
        "\xFF\xFE\x41",           // UTF-16 ending in half a unit
        QByteArray("\xFF\xFE\x00\xD8\x41\x00", 6), // UTF-16 with a lone surrogate
        "\xEF\xBB\xBF\xC3\x28",   // marked UTF-8 that is not
    };
    for (const QByteArray& bytes : cases) {
        EXPECT_FALSE(decodeText(bytes).has_value()) << bytes.toHex().constData();
    }
}

TEST(TextDecodingTest, ValidUtf8IsNeverReadAsCp949) {
    // Hangul in UTF-8 is also a sequence of CP949 lead and trail bytes in part; UTF-8 wins.
    const QString text = QString::fromUtf8("가나다라");
    const auto decoded = decodeText(text.toUtf8());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->encoding, TextEncoding::utf8);
    EXPECT_EQ(decoded->text, text);
}

} // namespace
} // namespace notara
