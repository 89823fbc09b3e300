/*
 * Checks moving the notes to another storage folder through the dialog, both when it succeeds and
 * when it is refused. A move copies the notes into the new folder, then writes a location record
 * in the app folder, and only then switches the state over. Each test queues a folder as the
 * dialog's answer and looks at the messages, the folder in use, the record and the databases on
 * disk. A refusal at any step has to leave the state saving to the folder it had.
 */
#include "workspace_editing_support.h"

#include "model/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace notara::test {
namespace {

class StorageChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        state = startWith(fx, {sampleNote(fx, "a", "Alpha", 2, "first"), sampleNote(fx, "b", "Beta", 1)});
        // Messages from the start are dropped, so the tests can compare the whole list.
        fx.dialogs.messages.clear();
    }

    // Runs the dialog with this answer.
    void apply(std::optional<QString> answer) {
        fx.dialogs.storageAnswers.push_back(std::move(answer));
        state->openStorageSettings();
    }
    QString oldFolder() const { return fx.appFolder(); }
    // The record stays in the app folder even after a move, since that is where the next start
    // looks for it. Its absence shows that no move was recorded.
    QString locationRecord() const { return fx.appFolder() + "/storage_location.json"; }
    static std::vector<Json> notesIn(const QString& folder) { return NoteStore(folder).read(); }

    WorkspaceFixture fx;
    std::unique_ptr<NotesHomePageState> state;
};

TEST_F(StorageChangeTest, CopiesTheNotesRecordsTheFolderAndKeepsTheOldOne) {
    const std::vector<Json> before = notesIn(oldFolder());
    // The path is trimmed and `~` is replaced by the fixture's HOME, so this names the folder
    // `notes-data` under it.
    apply("  ~/notes-data  ");

    const QString moved = fx.environment.value("HOME") + "/notes-data";
    ASSERT_EQ(fx.dialogs.storagePrompts.size(), 1u);
    EXPECT_EQ(fx.dialogs.storagePrompts[0].initialPath, oldFolder());
    EXPECT_EQ(fx.dialogs.messages, QStringList{"Storage location changed."});
    EXPECT_EQ(state->storageDirectoryPath(), moved);
    EXPECT_EQ(NotesHomePageStateTestAccess::storagePathController(*state).text(), moved);
    EXPECT_EQ(fx.dir.readFile("base/Notara/storage_location.json"),
              R"({"storageDirectoryPath":")" + moved.toUtf8() + R"("})");
    EXPECT_EQ(notesIn(moved), before);

    // Later edits reach the new folder only; the next start opens it.
    state->selectNote("b");
    state->titleEdited("Beta edited");
    EXPECT_EQ(notesIn(oldFolder()), before);
    // A second state knows the new folder only through the record, so finding the edited title
    // there proves that the record and the copy belong together.
    auto restarted = fx.makeState();
    restarted->loadNotes();
    EXPECT_EQ(restarted->storageDirectoryPath(), moved);
    EXPECT_EQ(restarted->notes().find("b")->title, "Beta edited");
}

TEST_F(StorageChangeTest, EveryRefusalLeavesTheWorkspaceOnItsFolder) {
    const QString taken = fx.dir.file("taken");
    // Opening a store creates its database, which is enough to make the folder count as taken.
    NoteStore(taken).close();
    fx.dir.writeFile("legacy/vindra_notes_data.json", "[]");
    fx.dir.writeFile("a-file", "x");
    struct Case {
        const char* name;
        std::optional<QString> answer;
        QStringList messages;
    };
    // The cases run one after another on the same state, so each one also relies on the previous
    // refusal having changed nothing. The same folder is recognised after trimming and passes
    // without a message, like a cancel. The last path lies under a plain file, so no folder can be
    // made there.
    const std::vector<Case> cases = {
        {"cancelled", std::nullopt, {}},
        {"blank", QStringLiteral("   "), {"Please enter a storage location."}},
        {"same folder", "  " + oldFolder() + " ", {}},
        {"holds a database", taken, {"Could not create the storage location."}},
        {"holds the legacy file", fx.dir.file("legacy"), {"Could not create the storage location."}},
        {"cannot be created", fx.dir.file("a-file/inside"), {"Could not create the storage location."}},
    };
    const QByteArray takenBytes = fx.dir.readFile("taken/notara.sqlite3");
    for (const Case& c : cases) {
        fx.dialogs.messages.clear();
        apply(c.answer);
        EXPECT_EQ(fx.dialogs.messages, c.messages) << c.name;
        EXPECT_EQ(state->storageDirectoryPath(), oldFolder()) << c.name;
        EXPECT_FALSE(QFileInfo::exists(locationRecord())) << c.name;
    }
    EXPECT_EQ(fx.dir.readFile("taken/notara.sqlite3"), takenBytes);
    // The legacy file must be noticed before a store is opened there, as opening would leave a
    // database behind.
    EXPECT_FALSE(QFileInfo::exists(fx.dir.file("legacy/notara.sqlite3")));

    // The old store is still the one in use.
    state->titleEdited("Still here");
    EXPECT_TRUE(state->lastSaveSucceeded());
    EXPECT_EQ(NoteStore(oldFolder()).read().front()["title"], "Still here");
}

TEST_F(StorageChangeTest, AFailedCopyOrRecordLeavesTheOldFolderInUse) {
    // The record cannot be written: its path is taken by a folder.
    QDir().mkpath(locationRecord());
    const QString first = fx.dir.file("first");
    apply(first);
    EXPECT_EQ(fx.dialogs.messages, QStringList{"Could not create the storage location."});
    EXPECT_EQ(state->storageDirectoryPath(), oldFolder());
    // Both notes are there because the copy is made before the record is tried. The failed record
    // does not undo it.
    EXPECT_EQ(notesIn(first).size(), 2u);
    // The copy is there now, so the same folder is refused from then on.
    QDir(locationRecord()).removeRecursively();
    fx.dialogs.messages.clear();
    apply(first);
    EXPECT_EQ(fx.dialogs.messages, QStringList{"Could not create the storage location."});

    // Notes the store refuses to write: the new folder keeps its empty database.
    Note twice = sampleNote(fx, "c", "Twice");
    // Two checklist items share the id "1", which the store rejects. The note is put straight into
    // memory, so the copy is the first attempt to write it.
    twice.checklistItems = {ChecklistItem{"1", "x", false}, ChecklistItem{"1", "y", false}};
    NotesHomePageStateTestAccess::adoptNotes(*state, {twice});
    const QString second = fx.dir.file("second");
    fx.dialogs.messages.clear();
    apply(second);
    EXPECT_EQ(fx.dialogs.messages, QStringList{"Could not create the storage location."});
    EXPECT_EQ(state->storageDirectoryPath(), oldFolder());
    EXPECT_TRUE(QFileInfo::exists(second + "/notara.sqlite3"));
    EXPECT_TRUE(notesIn(second).empty());
    EXPECT_FALSE(QFileInfo::exists(locationRecord()));
}

TEST(StorageChangeFromErrorScreen, AnEmptyFolderLeadsToAWorkingWorkspace) {
    WorkspaceFixture fx;
    // The bytes are no SQLite database, so loading fails and the state has neither notes nor an
    // open store to copy from.
    fx.dir.writeFile("base/Notara/notara.sqlite3", "not a database");
    auto state = fx.makeState();
    state->loadNotes();
    ASSERT_TRUE(state->loadError());
    fx.dialogs.storageAnswers.push_back(fx.dir.file("fresh"));
    state->openStorageSettings();
    EXPECT_FALSE(state->loadError());
    EXPECT_FALSE(state->isLoading());
    ASSERT_TRUE(state->isStoreOpen());
    EXPECT_EQ(fx.dialogs.messages, QStringList{"Storage location changed."});
    state->createNote();
    EXPECT_TRUE(state->lastSaveSucceeded());
    // One note, the one just created: the move itself brought none into the fresh folder.
    EXPECT_EQ(NoteStore(fx.dir.file("fresh")).read().size(), 1u);
}

} // namespace
} // namespace notara::test
