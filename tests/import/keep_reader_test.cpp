/*
 * Checks that a Keep export gives the same five notes whether it is read as the Takeout folder, as
 * the Keep folder inside it or as a zip. Each route ends in importPath, and expectKeepFixture
 * holds the one set of expected notes, styles, counts and losses that the results are held
 * against. The archive folder's name is passed in, as it depends on the import language. A last
 * test imports one folder at two clock times to separate what must stay the same from what must be
 * new.
 */
#include "import/import_test_support.h"

#include <gtest/gtest.h>

#include <QDir>

namespace notara {
namespace {

using test::ExpectedNote;

DateTime usec(std::int64_t value) {
    return DateTime::fromMicrosecondsSinceEpoch(value, false);
}

// The Takeout fixture: five notes, a file that is cut off, and JSON and text that are no notes. Of
// the two notes with rich text, one's HTML reads as its plain text and gives the styles; the
// other's does not, and its plain text is kept as it is.
void expectKeepFixture(const ImportResult& result, const test::FakeClock& clock, const QString& archive) {
    // These two assertions come first because the checks below index the notes by position, up to
    // result.notes[4]. On a wrong count the message lists the titles that did arrive.
    ASSERT_EQ(result.kind, ImportSourceKind::keep);
    ASSERT_EQ(result.notes.size(), 5u) << test::titles(result).join(u", ").toStdString();
    // In the order the import must return them. The fourth note has no title of its own, so its
    // title is made from its creation time.
    const ExpectedNote expected[] = {
        {QStringLiteral("Mismatch"), QStringLiteral("The real text")},
        {QStringLiteral("Old plans"), QStringLiteral("Line one\nLine two\nhttps://example.com/page"), archive, {}, {}},
        {QStringLiteral("Styled"), QStringLiteral("Plain start bold italic under\nBig line"), {}, {}, {}, false, false,
         false, 0xFFE7D8FF, 0xFF4A294F},
        {automaticNoteTitle(usec(1650000000000000), QStringLiteral("en")), QStringLiteral("Gone soon"), {}, {}, {},
         false, true, true, 0xFFFFD6E0, 0xFF5A1F2E},
        {QString::fromUtf8("장보기"), QString(), {}, {QString::fromUtf8("집"), QString::fromUtf8("할 일")},
         {{QString::fromUtf8("우유"), false}, {QString::fromUtf8("달걀"), true}, {QString::fromUtf8("두부"), false}},
         true, false, false, 0xFFFFF7AE, 0xFF1F4D3A},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        test::expectNote(result.notes[i], expected[i]);
        EXPECT_TRUE(result.notes[i].sourceId.isEmpty());
    }
    EXPECT_EQ(result.notes[1].note.createdAt, usec(1600000000000000));
    EXPECT_EQ(result.notes[1].note.updatedAt, usec(1600000100000000));
    // The trashed note is given the import's own time as its deletion time, hence the clock
    // parameter.
    EXPECT_EQ(result.notes[3].note.deletedAt, clock.now());
    EXPECT_EQ(result.notes[4].note.createdAt, usec(1700000000000000));
    const auto bit = [](NoteStyle style) { return int(styleBit(style)); };
    // Offsets into "Plain start bold italic under\nBig line", end not included: italic is 17 to
    // 23, under 24 to 29, and the line break at 29 puts "Big line" at 30 to 38. The word bold, at
    // 12 to 16, has no range; it is reported as a loss below.
    EXPECT_EQ(result.notes[2].note.styledBody().ranges(), (std::vector<StyleRange>{
                                                              {17, 23, bit(NoteStyle::italic)},
                                                              {24, 29, bit(NoteStyle::underline)},
                                                              {30, 38, bit(NoteStyle::large)},
                                                          }));
    EXPECT_TRUE(StyledBody::isPlain(result.notes[0].note.bodyStyles));
    const ImportCounts counts = countImported(result);
    EXPECT_EQ(counts.notes, 5u);
    EXPECT_EQ(counts.checklists, 1u);
    EXPECT_EQ(counts.tags, 2u);
    EXPECT_EQ(counts.folders, 1u);

    // The number counts things lost, not notes: two images from one note give 2 with a single
    // title. A file that cannot be read has no title, so its file name stands in.
    test::expectLosses(result, {
                                   {ImportLoss::images, 2, {QStringLiteral("Old plans")}},
                                   {ImportLoss::attachments, 1, {QStringLiteral("Old plans")}},
                                   {ImportLoss::bold, 1, {QStringLiteral("Styled")}},
                                   {ImportLoss::unreadableNotes, 1, {QStringLiteral("broken.json")}},
                               });
}

TEST(KeepReaderTest, TakeoutFolderImportsEveryNote) {
    const test::TempDir dir;
    const test::FakeClock clock;
    const QString folder = test::copyFixtureFolder(dir, QStringLiteral("keep"), QStringLiteral("Takeout/Keep"));
    // The Takeout folder itself, its Keep folder, and both in Korean.
    expectKeepFixture(test::importPath(dir.file(QStringLiteral("Takeout")), clock), clock, QStringLiteral("Archive"));
    expectKeepFixture(test::importPath(folder, clock), clock, QStringLiteral("Archive"));
    // Only the archive folder's name and the automatic title are checked again, as the texts that
    // the import words itself.
    const ImportResult korean = test::importPath(folder, clock, QStringLiteral("ko"));
    EXPECT_EQ(korean.notes[1].note.folder, QString::fromUtf8("보관함"));
    EXPECT_EQ(korean.notes[3].note.title, automaticNoteTitle(usec(1650000000000000), QStringLiteral("ko")));
}

TEST(KeepReaderTest, TakeoutZipImportsTheSameNotes) {
    const test::TempDir dir;
    const test::FakeClock clock;
    // Folder entries, as zip tools write them: a name ending in a slash and no data.
    std::vector<test::ZipItem> items{{"Takeout/", "", false}, {"Takeout/Keep/", "", false}};
    for (const QString& name : QDir(QStringLiteral(NOTARA_IMPORT_FIXTURES "/keep")).entryList(QDir::Files, QDir::Name)) {
        items.push_back({"Takeout/Keep/" + name.toUtf8(), test::fixture(QStringLiteral("keep/") + name), true});
    }
    // The length is given, so the array holds exactly these four bytes. As an image beside the
    // notes it must add neither a note nor a loss.
    items.push_back({"Takeout/Keep/1a2b3c.png", QByteArray("\x89PNG", 4), false});
    // Another product's JSON in the same Takeout is no Keep note, readable or not.
    items.push_back({"Takeout/Drive/broken.json", "{\"textContent\": ", true});
    // A readable note one level below Keep. It must be left out, or there would be six notes where
    // five are expected.
    items.push_back({"Takeout/Keep/Sub/inner.json", test::fixture(QStringLiteral("keep/trashed.json")), true});
    dir.writeFile(QStringLiteral("takeout-20240101.zip"), test::makeZip(items));
    expectKeepFixture(test::importPath(dir.file(QStringLiteral("takeout-20240101.zip")), clock), clock,
                      QStringLiteral("Archive"));
}

TEST(KeepReaderTest, SameNotesGiveTheSameContentKeys) {
    const test::TempDir dir;
    test::FakeClock clock;
    const QString folder = test::copyFixtureFolder(dir, QStringLiteral("keep"), QStringLiteral("Keep"));
    const ImportResult first = test::importPath(folder, clock);
    // A minute passes, so the trashed note gets another deletion time in the second import. Its
    // key must still match, which means the key cannot depend on that time.
    clock.advanceSeconds(60);
    const ImportResult second = test::importPath(folder, clock);
    ASSERT_EQ(first.notes.size(), second.notes.size());
    // Notes are paired by position, so this also relies on both imports returning the same order.
    for (std::size_t i = 0; i < first.notes.size(); ++i) {
        EXPECT_EQ(first.notes[i].contentKey, second.notes[i].contentKey);
        // Identifiers belong to one import; only the content key can tell that a note was seen
        // before.
        EXPECT_NE(first.notes[i].note.id, second.notes[i].note.id);
    }
}

} // namespace
} // namespace notara
