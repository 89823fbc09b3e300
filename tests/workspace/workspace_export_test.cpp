/*
 * Checks the plain-text export of notes down to single bytes: header, field order, line breaks,
 * sorting and what the user is told. Tests put notes straight into a workspace state, then either
 * read the text it builds in memory or run the whole export with a scripted path answer and read
 * the file back. The clock stands still, so the export time and suggested file name can be written
 * as constants.
 */
#include "workspace_fixture.h"

#include <gtest/gtest.h>

#include <QFile>

namespace notara {
namespace {

using test::WorkspaceFixture;

DateTime at(int day, int hour, int minute = 0) {
    return DateTime::fromLocalFields({2025, 1, day, hour, minute, 0, 0});
}

// The creation time is fixed, so only `updated` tells notes apart by time; it may lie before the
// creation, as at(1, 4) does.
Note note(const QString& id, const QString& title, const QString& body, DateTime updated) {
    return Note::make(id, title, body, {}, {}, kDefaultLightNoteColor, at(1, 10), updated);
}

// Starts with the UTF-8 byte order mark and ends each entry with CR LF, so a final "" in the list
// stands for a closing blank line.
QByteArray crlfLines(const QStringList& lines) {
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& line : lines) {
        bytes += line.toUtf8() + "\r\n";
    }
    return bytes;
}

const QStringList kHeaderOfOne = {"Notara Export", "Exported: 2025-01-02T03:04:05.678901", "Notes: 1", ""};

class TxtExportTest : public ::testing::Test {
protected:
    // `state` is already built here, because member initializers run before this body; `fx` is
    // declared first since makeState() needs it.
    TxtExportTest() {
        NotesHomePageStateTestAccess::storageDirectoryPath(*state) = folder();
        NotesHomePageStateTestAccess::openStore(*state, folder());
    }

    QString folder() const { return fx.dir.file("storage"); }

    QByteArray exported() const { return NotesHomePageStateTestAccess::notesAsText(*state).toUtf8(); }

    // Reads the fixed name out.txt, not `path`, which may be padded with spaces. An export that
    // wrote no such file gives empty bytes.
    QByteArray exportTo(const QString& path) {
        fx.dialogs.pathAnswers.push_back(path);
        state->exportTxt();
        QFile file(fx.dir.file("out.txt"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    WorkspaceFixture fx;
    std::unique_ptr<NotesHomePageState> state = fx.makeState();
};

TEST_F(TxtExportTest, WritesTheWorkedExampleByteForByte) {
    Note groceries = Note::make("1", "Groceries", "Buy these", "Personal", {"food", "weekly"}, 0xFF00FF00,
                                at(1, 10), at(2, 9, 30));
    groceries.isPinned = true;
    // Styles and colour are set so that the exact comparison below shows they leave no trace in
    // the text.
    groceries.bodyStyles[0] = 1;
    groceries.bodyStyles[4] = 8;
    groceries.checklistItems = {{"a", "Milk", true}, {"b", "Bread", false}};
    NotesHomePageStateTestAccess::adoptNotes(*state, {groceries});

    // The spaces around the path must be trimmed, or the file would not be found as out.txt.
    const QByteArray file = exportTo(QStringLiteral("  ") + fx.dir.file("out.txt") + QStringLiteral(" "));
    EXPECT_EQ(file,
              crlfLines(kHeaderOfOne + QStringList{"---", "Groceries", "Folder: Personal",
                                                   "Tags: food, weekly", "Pinned: true", "Favorite: false",
                                                   "Created: 2025-01-01T10:00:00.000",
                                                   "Updated: 2025-01-02T09:30:00.000", "", "Buy these", "",
                                                   "List:", "[x] Milk", "[ ] Bread", ""}));
    EXPECT_EQ(fx.dialogs.messages, QStringList{state->strings().txtExported()});

    ASSERT_EQ(fx.dialogs.pathPrompts.size(), 1u);
    const PathPromptRequest& prompt = fx.dialogs.pathPrompts[0];
    const AppStrings texts = state->strings();
    EXPECT_EQ(prompt.title, texts.exportTxt());
    EXPECT_EQ(prompt.fieldLabel, texts.exportTxtPath());
    EXPECT_EQ(prompt.confirmLabel, texts.save());
    EXPECT_EQ(prompt.initialPath, folder() + "/Notara-20250102-030405.txt");
    EXPECT_EQ(prompt.help,
              "TXT preserves text, line breaks and checklists, not visual styles. Use a JSON backup "
              "to restore formatting and appearance.");
}

TEST_F(TxtExportTest, NoNotesGiveTheHeaderAlone) {
    EXPECT_EQ(exported(),
              crlfLines({"Notara Export", "Exported: 2025-01-02T03:04:05.678901", "Notes: 0", ""}));
}

TEST_F(TxtExportTest, TrashedNotesAreSortedAmongTheOthersWithTheirDeletionTime) {
    Note old = note("1", "Old", "o", at(1, 11));
    Note gone = note("2", "Gone", "g", at(1, 12));
    gone.deletedAt = at(2, 1);
    Note pinned = note("3", "Pinned", "p", at(1, 10));
    pinned.isPinned = true;
    Note favorite = note("4", "Favorite", "f", at(1, 9));
    favorite.isFavorite = true;
    NotesHomePageStateTestAccess::adoptNotes(*state, {old, gone, pinned, favorite});

    const QString text = NotesHomePageStateTestAccess::notesAsText(*state);
    EXPECT_TRUE(text.contains("Notes: 4\r\n"));
    // Sorting by update time alone would give Gone, Old, Pinned, Favorite. The line breaks around
    // each title keep "Pinned" from matching the "Pinned: true" field.
    const qsizetype positions[] = {text.indexOf("\r\nPinned\r\n"), text.indexOf("\r\nFavorite\r\n"),
                                   text.indexOf("\r\nGone\r\n"), text.indexOf("\r\nOld\r\n")};
    for (std::size_t i = 1; i < std::size(positions); ++i) {
        EXPECT_LT(positions[i - 1], positions[i]) << i;
    }
    EXPECT_EQ(text.count("Deleted: "), 1);
    EXPECT_TRUE(
        text.contains("Updated: 2025-01-01T12:00:00.000\r\nDeleted: 2025-01-02T01:00:00.000\r\n\r\ng\r\n"));
}

TEST_F(TxtExportTest, BodiesKeepTheirTextWithEveryLineBreakAsCrLf) {
    NotesHomePageStateTestAccess::adoptNotes(
        *state, {note("1", "Two\nlines", "a\nb\r\nc\rd\n\n", at(1, 4)), note("2", "", "   ", at(1, 3))});
    const QByteArray text = exported();
    EXPECT_TRUE(text.contains("---\r\nTwo\r\nlines\r\nFolder: \r\nTags: \r\n"));
    // Four breaks follow "d": two from the body, one ending the field and one for the blank line
    // before the next note.
    EXPECT_TRUE(text.contains("\r\n\r\na\r\nb\r\nc\rd\r\n\r\n\r\n\r\n---\r\n"));
    EXPECT_TRUE(text.contains("---\r\n\r\nFolder: "));
    // A body of spaces counts as text and is kept, unlike an empty one.
    EXPECT_TRUE(text.contains("\r\n\r\n   \r\n\r\n"));
    EXPECT_FALSE(text.contains("\r\r\n"));
    EXPECT_FALSE(text.contains("List:"));
}

// A field's last CR and the line's own break make one CR LF; CRs that stand alone stay.
TEST_F(TxtExportTest, ACarriageReturnAtAFieldsEndJoinsTheLineBreak) {
    NotesHomePageStateTestAccess::adoptNotes(*state, {note("1", "Ends in CR\r", "\r\rx\r\r\n", at(1, 4))});
    const QByteArray text = exported();
    EXPECT_TRUE(text.contains("---\r\nEnds in CR\r\nFolder: ")) << text.toStdString();
    // Only the CR next to the LF belongs to a break, so the one after "x" stays alone. Three
    // breaks follow: the body's own, the field's end and the blank line.
    EXPECT_TRUE(text.contains("\r\n\r\n\r\rx\r\r\n\r\n\r\n")) << text.toStdString();
}

TEST_F(TxtExportTest, AnEmptyBodyReadsNoContentInTheCurrentLanguage) {
    NotesHomePageStateTestAccess::adoptNotes(*state, {note("1", "Empty", "", at(1, 4))});
    EXPECT_TRUE(exported().contains("\r\n\r\nNo content\r\n\r\n"));

    NotesHomePageStateTestAccess::settings(*state).languageCode = QStringLiteral("ko");
    EXPECT_TRUE(exported().contains("\r\n\r\n내용 없음\r\n\r\n"));
    // No value means the prompt was cancelled: it is still recorded, but no message may follow.
    fx.dialogs.pathAnswers.push_back(std::nullopt);
    state->exportTxt();
    ASSERT_EQ(fx.dialogs.pathPrompts.size(), 1u);
    EXPECT_EQ(fx.dialogs.pathPrompts[0].help,
              "TXT는 내용·줄바꿈·체크리스트를 보존합니다. 색상과 글꼴 등 서식까지 "
              "복원하려면 JSON 백업을 사용해주세요.");
    EXPECT_TRUE(fx.dialogs.messages.isEmpty());
}

TEST_F(TxtExportTest, TheApplicationsOwnFilesAreRefused) {
    NotesHomePageStateTestAccess::adoptNotes(*state, {note("1", "Note", "text", at(1, 4))});
    // Saves a real note first, so the database has content to compare after the refused export.
    NotesHomePageStateTestAccess::withStore(
        *state, [&](NoteStore& store) { store.save({state->notes()[0].toJson()}, AppSettings().toJson()); });
    QFile database(folder() + "/notara.sqlite3");
    ASSERT_TRUE(database.open(QIODevice::ReadOnly));
    const QByteArray before = database.readAll();
    // Opening a QFile that is already open fails, so it is closed here to be read again from the
    // start below.
    database.close();

    // The second target does not exist yet, so the refusal cannot depend on finding a file there.
    for (const QString& target : {folder() + "/notara.sqlite3", fx.appFolder() + "/storage_location.json"}) {
        fx.dialogs.messages.clear();
        exportTo(target);
        EXPECT_EQ(fx.dialogs.messages, QStringList{state->strings().txtExportFailed()});
    }
    ASSERT_TRUE(database.open(QIODevice::ReadOnly));
    EXPECT_EQ(database.readAll(), before);
    EXPECT_FALSE(QFile::exists(fx.appFolder() + "/storage_location.json"));
}

} // namespace
} // namespace notara
