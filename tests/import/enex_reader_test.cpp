/*
 * Runs Evernote export files through the import and compares the outcome with values written by
 * hand. One test imports a fixture full of formatting and checks the text, the style ranges, the
 * times and the list of what was lost. The other feeds in malformed documents and expects each to
 * fail as a whole. Both write to a temporary folder first, because the import helpers take a path.
 */
#include "import/import_test_support.h"

#include <gtest/gtest.h>

namespace notara {
namespace {

using test::ExpectedNote;

// The result of fromFields is dereferenced unchecked, so pass only dates that exist.
DateTime utc(int y, int mo, int d, int h, int mi, int s) {
    return DateTime::fromFields({y, mo, d, h, mi, s, 0}, true)->toLocal();
}

TEST(EnexReaderTest, EveryStyleTableAndMediaComeOverAsFarAsTheyCan) {
    const test::TempDir dir;
    const test::FakeClock clock;
    dir.writeFile(QStringLiteral("my notes.enex"), test::fixture(QStringLiteral("every_style.enex")));
    const ImportResult result = test::importPath(dir.file(QStringLiteral("my notes.enex")), clock);
    ASSERT_EQ(result.kind, ImportSourceKind::evernote);
    ASSERT_EQ(result.notes.size(), 2u);

    // List items become plain lines with their markers, and the link becomes its text followed by
    // the address. Struck and bold words stay in the text; only their formatting counts as lost.
    const QString styled = QString::fromUtf8(
        "bold italic under marked\n큰 제목\nstruck & kept text\n- one\n- two\n1. first\n2. second\n"
        "Example (https://example.org/)");
    // Checklist items are kept apart from the body, each with its done flag.
    test::expectNote(result.notes[0],
                     ExpectedNote{QString::fromUtf8("모든 스타일"), styled, {}, {QString::fromUtf8("글꼴"), QStringLiteral("test")},
                                  {{QString::fromUtf8("끝난 일"), true},
                                   {QString::fromUtf8("남은 일"), false},
                                   {QString::fromUtf8("새 목록의 끝난 일"), true},
                                   {QStringLiteral("new open item"), false},
                                   {QStringLiteral("bulleted box"), false}}});
    const auto bit = [](NoteStyle style) { return int(styleBit(style)); };
    // Offsets count UTF-16 units of the body, end excluded: "italic" follows "bold " at 5 and ends
    // at 11. The Korean heading takes four units, 25 to 29, though ten bytes in UTF-8.
    EXPECT_EQ(result.notes[0].note.styledBody().ranges(), (std::vector<StyleRange>{
                                                              {5, 11, bit(NoteStyle::italic)},
                                                              {12, 17, bit(NoteStyle::underline)},
                                                              {18, 24, bit(NoteStyle::highlight)},
                                                              {25, 29, bit(NoteStyle::large)},
                                                          }));
    EXPECT_EQ(result.notes[0].note.createdAt, utc(2023, 1, 2, 3, 4, 5));
    EXPECT_EQ(result.notes[0].note.updatedAt, utc(2023, 2, 3, 4, 5, 6));

    test::expectNote(result.notes[1], ExpectedNote{QStringLiteral("Table and secret"), QStringLiteral("a | b\nc | d\nafter")});

    const QString styles = QString::fromUtf8("모든 스타일");
    const QString table = QStringLiteral("Table and secret");
    // Each loss carries a count and the titles of the notes it touched.
    test::expectLosses(result, {
                                   {ImportLoss::images, 1, {styles}},
                                   {ImportLoss::attachments, 1, {styles}},
                                   {ImportLoss::tables, 1, {table}},
                                   {ImportLoss::bold, 1, {styles}},
                                   {ImportLoss::strikethrough, 1, {styles}},
                                   {ImportLoss::encryptedText, 1, {table}},
                               });
}

TEST(EnexReaderTest, HostileOrBrokenExportsProduceNothing) {
    const test::TempDir dir;
    const test::FakeClock clock;
    // A complete note ahead of the break in the last two cases; it must not be imported by itself.
    const QByteArray note = "<note><title>t</title><content><![CDATA[<en-note>x</en-note>]]></content></note>";
    // In the first case the title would expand to just 40 characters, four times ten, so refusal
    // is expected however small the result.
    const QByteArray cases[] = {
        // The billion laughs: entities declared in the document itself.
        "<?xml version=\"1.0\"?><!DOCTYPE en-export [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
        "<en-export><note><title>&b;</title></note></en-export>",
        // An external entity.
        "<?xml version=\"1.0\"?><!DOCTYPE en-export [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
        "<en-export><note><title>&x;</title></note></en-export>",
        "<?xml version=\"1.0\"?><en-export>" + note + "<note><title>cut",
        "<?xml version=\"1.0\"?><en-export>" + note + "</wrong>",
    };
    for (const QByteArray& text : cases) {
        dir.writeFile(QStringLiteral("bad.enex"), text);
        EXPECT_EQ(test::importFailure(dir.file(QStringLiteral("bad.enex")), clock), ImportFailure::malformed)
            << text.constData();
    }
}

} // namespace
} // namespace notara
