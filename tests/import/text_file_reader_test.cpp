/*
 * Builds a temporary folder holding one Hangul text in several encodings, beside Markdown, list,
 * undecodable and skipped files, then imports the whole folder in one call. The notes that come
 * back are compared by position with a table of expected ones, and what could not be carried over
 * is checked as a list of losses. A file added here therefore needs its row at the right place in
 * that table, which runs by title and not by folder.
 */
#include "import/import_test_support.h"

#include <gtest/gtest.h>

#include <QStringEncoder>

namespace notara {
namespace {

using test::ExpectedNote;

// The byte-order mark goes in front of the text, so the two byte orders can be told apart from the
// bytes alone.
QByteArray encoded(const QString& text, QStringConverter::Encoding encoding) {
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

TEST(TextFileReaderTest, FolderOfTextAndMarkdownFilesInEveryEncoding) {
    const test::TempDir dir;
    const test::FakeClock clock;
    const QString hangul = QString::fromUtf8("오늘 할 일\n산책하기");
    dir.writeFile(QStringLiteral("notes/메모.txt"), hangul.toUtf8());
    // The upper-case extension must be accepted like the lower-case one, and the mark must not end
    // up in the note's text.
    dir.writeFile(QStringLiteral("notes/bom.TXT"), "\xEF\xBB\xBF" + hangul.toUtf8());
    dir.writeFile(QStringLiteral("notes/little.txt"), encoded(hangul, QStringConverter::Utf16LE));
    dir.writeFile(QStringLiteral("notes/big.txt"), encoded(hangul, QStringConverter::Utf16BE));
    dir.writeFile(QString::fromUtf8("notes/옛날/메모장.txt"), test::fixture(QStringLiteral("cp949.txt")));
    dir.writeFile(QStringLiteral("notes/plans/week.md"),
                  QString::fromUtf8("# 이번 주\n- [ ] 장보기\n- [x] 청소\n**꼭** 할 것").toUtf8());
    // In a .txt file the checkbox line still becomes a checked item, while the # line stays in the
    // body as written.
    dir.writeFile(QStringLiteral("notes/plans/list.txt"), "- [x] done in plain text\n# not a heading");
    dir.writeFile(QStringLiteral("notes/broken.txt"), "\x80\x81\xFF");
    // Neither a hidden folder nor another kind of file is read.
    dir.writeFile(QStringLiteral("notes/.obsidian/workspace.txt"), "settings");
    dir.writeFile(QStringLiteral("notes/picture.png"), "\x89PNG");

    const ImportResult result = test::importPath(dir.file(QStringLiteral("notes")), clock);
    ASSERT_EQ(result.kind, ImportSourceKind::textFolder);
    const ExpectedNote expected[] = {
        {QStringLiteral("big"), hangul},
        {QStringLiteral("bom"), hangul},
        {QStringLiteral("little"), hangul},
        {QStringLiteral("list"), QStringLiteral("# not a heading"), QStringLiteral("plans"), {},
         {{QStringLiteral("done in plain text"), true}}},
        {QStringLiteral("week"), QString::fromUtf8("이번 주\n꼭 할 것"), QStringLiteral("plans"), {},
         {{QString::fromUtf8("장보기"), false}, {QString::fromUtf8("청소"), true}}},
        {QString::fromUtf8("메모"), hangul},
        {QString::fromUtf8("메모장"), QString::fromUtf8("옛날 메모장 파일\n한글 문서는 CP949로 저장됐다. 똠방각하 펲시\n"),
         QString::fromUtf8("옛날")},
    };
    // Stops the test on a wrong count, since the loop and the notes[4] check below index without
    // looking at the size.
    ASSERT_EQ(result.notes.size(), std::size(expected)) << test::titles(result).join(u", ").toStdString();
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        test::expectNote(result.notes[i], expected[i]);
    }
    // Note 4 is week.md: its heading lost the "# " and became the first line, whose four UTF-16
    // units, space included, are large.
    EXPECT_EQ(result.notes[4].note.styledBody().ranges(),
              (std::vector<StyleRange>{{0, 4, styleBit(NoteStyle::large)}}));
    test::expectLosses(result, {
                                   {ImportLoss::bold, 1, {QStringLiteral("plans/week.md")}},
                                   {ImportLoss::unreadableNotes, 1, {QStringLiteral("broken.txt")}},
                               });
}

} // namespace
} // namespace notara
