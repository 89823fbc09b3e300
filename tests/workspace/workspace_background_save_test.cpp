// Saves of long notes written beside the window: what they store, in which order, and how they
// meet closing and the other operations on the store.
#include "workspace_background_save_support.h"

#include "workspace_editing_support.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace notara::test {
namespace {

class BackgroundSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        state = startWith(
            fx, {sampleNote(fx, "long", "Long", 0, longBody(u'x').text), sampleNote(fx, "b", "Short")});
        state->selectNote("long");
        fx.dialogs.messages.clear();
    }

    std::optional<std::string> row(const QString& id) const {
        return storedRow(fx.appFolder() + "/notara.sqlite3", id);
    }

    WorkspaceFixture fx;
    std::unique_ptr<NotesHomePageState> state;
};

TEST_F(BackgroundSaveTest, ALongNoteIsWrittenBesideTheWindowExactlyAsASaveAtOnceWritesIt) {
    // Another connection holds the write lock: a save on the window's thread would wait for it
    // and then fail, while one beside the window lets the edit return at once and waits alone.
    {
        WriteLock lock(fx.appFolder() + "/notara.sqlite3");
        state->updateSelectedNote(bodyUpdate(longBody(u'y')));
        EXPECT_TRUE(state->lastSaveSucceeded());
    }
    state->waitForSaves();
    EXPECT_TRUE(state->lastSaveSucceeded());

    // The same notes saved at once by a store of their own.
    TempDir other;
    {
        NoteStore store(other.path());
        std::vector<Json> payloads;
        for (const Note& note : state->notes()) {
            payloads.push_back(note.toJson());
        }
        store.save(payloads, state->settings().toJson());
    }
    for (const QString id : {"long", "b"}) {
        const std::optional<std::string> expected = storedRow(other.file("notara.sqlite3"), id);
        ASSERT_TRUE(expected.has_value());
        EXPECT_EQ(row(id), expected) << id.toStdString();
    }
    EXPECT_EQ(storedNote(fx, "long"), *state->selectedNote());
}

// Edits made while a save is written wait for it and go out together; whatever a reader sees at
// any moment is never older than what it saw before, and the last edit is what stays.
TEST_F(BackgroundSaveTest, QuickEditsNeverLeaveAnOlderStateAfterANewerOne) {
    constexpr int kEdits = 24;
    int lastSeen = 0;
    for (int edit = 1; edit <= kEdits; ++edit) {
        NoteUpdate update = bodyUpdate(longBody(QChar(u'a' + edit % 26)));
        update.title = QStringLiteral("Edit %1").arg(edit);
        state->updateSelectedNote(std::move(update));
        if (edit % 3 == 0) {
            // Lets finished saves report and the next one start, as the window's event loop does.
            QCoreApplication::processEvents();
        }
        const std::optional<std::string> stored = row("long");
        ASSERT_TRUE(stored.has_value());
        const int seen = editNumber(*stored);
        EXPECT_GE(seen, lastSeen) << "after edit " << edit;
        EXPECT_LE(seen, edit);
        lastSeen = seen;
    }
    state->waitForSaves();
    EXPECT_TRUE(state->lastSaveSucceeded());
    EXPECT_EQ(editNumber(*row("long")), kEdits);
    EXPECT_EQ(storedNote(fx, "long"), *state->selectedNote());

    // What was converted beside the window counts as saved: a later save of the other note
    // rewrites only that note.
    state->selectNote("b");
    state->titleEdited("Short, edited");
    EXPECT_TRUE(state->lastSaveSucceeded());
    EXPECT_EQ(storedNote(fx, "b")->title, "Short, edited");
    EXPECT_EQ(editNumber(*row("long")), kEdits);
}

TEST_F(BackgroundSaveTest, ClosingOrGoingAwayWritesTheSaveInFlightFirst) {
    state->updateSelectedNote(titleUpdate("Before closing"));
    EXPECT_TRUE(state->confirmClose());
    EXPECT_TRUE(fx.dialogs.unsavedClosePrompts.empty());
    EXPECT_EQ(storedNote(fx, "long")->title, "Before closing");

    state->updateSelectedNote(titleUpdate("Before disposal"));
    state->updateSelectedNote(titleUpdate("Last before disposal"));
    state->dispose();
    EXPECT_EQ(storedNote(fx, "long")->title, "Last before disposal");

    auto next = fx.makeState();
    next->loadNotes();
    next->selectNote("long");
    next->updateSelectedNote(titleUpdate("Before the page goes"));
    next.reset();
    EXPECT_EQ(storedNote(fx, "long")->title, "Before the page goes");
}

TEST_F(BackgroundSaveTest, OperationsOnTheStoreRightAfterALongEditSeeTheEdit) {
    // A save asked for by hand.
    state->updateSelectedNote(titleUpdate("Saved by hand"));
    state->manualSave();
    EXPECT_EQ(storedNote(fx, "long")->title, "Saved by hand");
    EXPECT_EQ(fx.dialogs.messages, QStringList{state->strings().notesSaved()});

    // Settings stored right after.
    state->updateSelectedNote(titleUpdate("Before the settings"));
    AppSettings chosen = state->settings();
    chosen.fontSize += 2;
    fx.dialogs.settingsAnswers.push_back({SettingsDialogResult::Action::save, chosen});
    state->openAppSettings();
    EXPECT_EQ(state->settings(), chosen);
    EXPECT_EQ(storedNote(fx, "long")->title, "Before the settings");

    // A restore right after an edit: the edit's save may not land on top of the restored rows.
    const QString backup = fx.dir.file("backup.json");
    fx.dialogs.pathAnswers.push_back(backup);
    state->exportJsonBackup();
    state->updateSelectedNote(titleUpdate("Overwritten by the restore"));
    fx.dialogs.pathAnswers.push_back(backup);
    fx.dialogs.confirmAnswers.push_back(true);
    state->restoreJsonBackup();
    EXPECT_EQ(fx.dialogs.messages.back(), state->strings().restoreComplete());
    EXPECT_EQ(storedNote(fx, "long")->title, "Before the settings");
    QCoreApplication::processEvents();
    EXPECT_EQ(storedNote(fx, "long")->title, "Before the settings");
    EXPECT_EQ(state->selectedNote()->title, "Before the settings");

    // A move to another folder takes the newest notes, and the old folder has them too.
    state->selectNote("long");
    state->updateSelectedNote(titleUpdate("Before the move"));
    const QString moved = fx.dir.file("moved");
    fx.dialogs.storageAnswers.push_back(moved);
    state->openStorageSettings();
    ASSERT_EQ(state->storageDirectoryPath(), moved);
    EXPECT_EQ(storedNote(fx, "long")->title, "Before the move");
    std::optional<Note> movedNote;
    for (const Json& payload : NoteStore(moved).read()) {
        if (payload.at("id") == "long") {
            movedNote = Note::fromJson(payload, fx.clock);
        }
    }
    ASSERT_TRUE(movedNote.has_value());
    EXPECT_EQ(movedNote->title, "Before the move");
    EXPECT_TRUE(state->lastSaveSucceeded());
}

} // namespace
} // namespace notara::test
