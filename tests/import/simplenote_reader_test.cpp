/*
 * Checks that a Simplenote export gives the same four notes from its JSON file, from a folder
 * above it and from a zip. expectSimplenoteFixture holds the expected result for all three routes.
 * One bad entry costs only that entry and is reported as a loss, whereas a file whose overall
 * shape is wrong fails the import as malformed.
 */
#include "import/import_test_support.h"

#include <gtest/gtest.h>

namespace notara {
namespace {

using test::ExpectedNote;

// The text must be a time that parse accepts, as its result is dereferenced at once.
DateTime utcLocal(const char* iso) {
    return DateTime::parse(iso)->toLocal();
}

void expectSimplenoteFixture(const ImportResult& result) {
    ASSERT_EQ(result.kind, ImportSourceKind::simplenote);
    ASSERT_EQ(result.notes.size(), 4u) << test::titles(result).join(u", ").toStdString();
    const DateTime emptyCreated = utcLocal("2021-04-01T00:00:00.000Z");
    const ExpectedNote expected[] = {
        {QString::fromUtf8("회의 메모"), QString::fromUtf8("다음 주 일정을 정한다."), {},
         {QString::fromUtf8("업무"), QString::fromUtf8("회의")},
         {{QString::fromUtf8("회의실 예약"), false}, {QString::fromUtf8("안건 공유"), true}}, true},
        // An empty note comes over as an empty note, and the notes after it with it.
        {automaticNoteTitle(emptyCreated, QStringLiteral("en")), QString(), {}, {}, {}, false, false, true},
        {QStringLiteral("Reading list"), QStringLiteral("Novels\nPachinko by Min Jin Lee"), {},
         {QStringLiteral("books")}, {}},
        {QStringLiteral("Deleted idea"), QStringLiteral("It was not good."), {}, {}, {}, false, true},
    };
    // Runs parallel to the expected notes. The trashed note comes last, after the active ones.
    const char* ids[] = {"0f1e2d3c-note-one", "empty-note", "markdown-note", "trashed-note"};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        test::expectNote(result.notes[i], expected[i]);
        EXPECT_EQ(result.notes[i].sourceId, QString::fromLatin1(ids[i]));
    }
    EXPECT_EQ(result.notes[0].note.createdAt, utcLocal("2021-03-04T05:06:07.000Z"));
    EXPECT_EQ(result.notes[0].note.updatedAt, utcLocal("2021-03-05T06:07:08.500Z"));
    // The range covers "Novels", the first six characters of the body.
    EXPECT_EQ(result.notes[2].note.styledBody().ranges(),
              (std::vector<StyleRange>{{0, 6, styleBit(NoteStyle::large)}}));

    // The entry that could not be read is named by its identifier.
    test::expectLosses(result, {
                                   {ImportLoss::bold, 1, {QStringLiteral("Reading list")}},
                                   {ImportLoss::unreadableNotes, 1, {QStringLiteral("wrong-type")}},
                               });
}

TEST(SimplenoteReaderTest, NotesJsonFolderAndZipImportAlike) {
    const test::TempDir dir;
    const test::FakeClock clock;
    const QByteArray notes = test::fixture(QStringLiteral("simplenote-notes.json"));
    dir.writeFile(QStringLiteral("export/source/notes.json"), notes);
    // The zip also carries a text file under notes, which must not become a fifth note.
    dir.writeFile(QStringLiteral("notes.zip"),
                  test::makeZip({{"source/", "", false}, {"source/notes.json", notes}, {"notes/a.txt", "a"}}));
    for (const QString& path : {dir.file(QStringLiteral("export/source/notes.json")), dir.file(QStringLiteral("export")),
                                dir.file(QStringLiteral("notes.zip"))}) {
        SCOPED_TRACE(path.toStdString());
        expectSimplenoteFixture(test::importPath(path, clock));
    }
}

TEST(SimplenoteReaderTest, AnExportThatIsNotOneProducesNothing) {
    const test::TempDir dir;
    const test::FakeClock clock;
    // In turn: JSON that breaks off inside a string, an object where the list of active notes
    // belongs, and a number for the trashed notes beside a valid empty list. The last shows that
    // one good list does not save the file.
    const QByteArray cases[] = {
        "{\"activeNotes\": [{\"id\": \"a\", \"content\": \"cut",
        "{\"activeNotes\": {\"id\": \"a\"}}",
        "{\"activeNotes\": [], \"trashedNotes\": 3}",
    };
    for (const QByteArray& text : cases) {
        dir.writeFile(QStringLiteral("notes.json"), text);
        EXPECT_EQ(test::importFailure(dir.file(QStringLiteral("notes.json")), clock), ImportFailure::malformed)
            << text.constData();
    }
}

} // namespace
} // namespace notara
