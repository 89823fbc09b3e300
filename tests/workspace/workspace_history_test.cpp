#include "workspace_editing_support.h"

#include "storage/note_history.h"
#include "workspace/version_keeper.h"

#include <gtest/gtest.h>

namespace notara::test {
namespace {

class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        state =
            startWith(fx, {sampleNote(fx, "a", "Alpha", 0, "first words"), sampleNote(fx, "b", "Beta", 0)});
        // The notes were last changed long ago.
        fx.clock.advanceSeconds(3600);
    }
    void typeBody(const QString& text) {
        state->bodyController.setText(text);
        state->bodyEdited();
    }
    // Why each version of a note was kept, newest first.
    std::vector<std::string> reasons(const QString& id) {
        std::vector<std::string> list;
        for (const VersionEntry& entry : state->versionsOf(id)) {
            list.push_back(entry.reason);
        }
        return list;
    }
    QString bodyAt(const VersionEntry& entry) {
        return state->noteAtVersion(QString::fromStdString(entry.id))->body;
    }

    WorkspaceFixture fx;
    std::unique_ptr<NotesHomePageState> state;
};

TEST_F(HistoryTest, VersionsAreKeptAfterAPauseWhileTypingOnAndOnLeavingANote) {
    state->selectNote("a");
    typeBody("first words and");
    // The first change after the pause keeps the note as it was before it.
    ASSERT_EQ(reasons("a"), std::vector<std::string>{version_reason::kPause});
    EXPECT_EQ(bodyAt(state->versionsOf("a")[0]), "first words");

    // Typing on, a key every 30 seconds: nothing more until five minutes of it.
    for (int key = 1; key <= 9; ++key) {
        fx.clock.advanceSeconds(30);
        typeBody("first words and" + QString(key, u'.'));
    }
    EXPECT_EQ(reasons("a").size(), 1U);
    fx.clock.advanceSeconds(30);
    typeBody("first words and ten");
    EXPECT_EQ(reasons("a"), (std::vector<std::string>{version_reason::kTyping, version_reason::kPause}));

    // Leaving keeps it as left; leaving again unchanged keeps nothing more.
    state->selectNote("b");
    EXPECT_EQ(reasons("a").front(), version_reason::kLeave);
    EXPECT_EQ(bodyAt(state->versionsOf("a")[0]), "first words and ten");
    state->selectNote("a");
    state->selectNote("b");
    EXPECT_EQ(reasons("a").size(), 3U);
    // A pause then a change: the version would equal the newest one, so none is made.
    fx.clock.advanceSeconds(600);
    state->selectNote("a");
    typeBody("first words and ten!");
    EXPECT_EQ(reasons("a").size(), 3U);
    EXPECT_TRUE(reasons("b").empty());

    // Each version names the one before it.
    const std::vector<VersionEntry> versions = state->versionsOf("a");
    EXPECT_TRUE(versions.back().parents.empty());
    for (std::size_t i = 0; i + 1 < versions.size(); ++i) {
        EXPECT_EQ(versions[i].parents, std::vector<std::string>{versions[i + 1].id});
    }
}

TEST_F(HistoryTest, VersionsSurviveARestartAndAFolderMove) {
    state->selectNote("a");
    typeBody("changed");
    state->selectNote("b");
    const std::vector<VersionEntry> before = state->versionsOf("a");
    ASSERT_EQ(before.size(), 2U);
    state->waitForSaves();
    state.reset();

    state = fx.makeState();
    state->loadNotes();
    EXPECT_EQ(state->versionsOf("a"), before);

    fx.dialogs.storageAnswers.push_back(fx.dir.file("moved"));
    state->openStorageSettings();
    ASSERT_EQ(state->storageDirectoryPath(), fx.dir.file("moved"));
    EXPECT_EQ(state->versionsOf("a"), before);
    // A version made after the move is kept in the new folder.
    state->selectNote("a");
    typeBody("changed again");
    state->selectNote("b");
    EXPECT_EQ(state->versionsOf("a").size(), 3U);
    EXPECT_EQ(NoteStore(fx.dir.file("moved")).history()->versionsOf("a").size(), 3U);
}

TEST_F(HistoryTest, RestoringAVersionPutsItBackInPlaceAndCanItselfBeTakenBack) {
    state->selectNote("b");
    typeBody("b body");
    state->selectNote("a");
    typeBody("a mistake");
    const std::vector<std::size_t> order = state->visibleNotes();
    const VersionEntry original = state->versionsOf("a").back();
    ASSERT_EQ(bodyAt(original), "first words");

    ASSERT_TRUE(state->restoreVersion(QString::fromStdString(original.id)));
    EXPECT_EQ(state->selectedNote()->body, "first words");
    EXPECT_EQ(state->bodyController.text(), "first words");
    EXPECT_EQ(state->selectedNote()->id, "a");
    EXPECT_EQ(storedNote(fx, "a")->body, "first words");
    EXPECT_EQ(state->visibleNotes(), order);
    // What it held before is the newest version: restoring that takes the restore back.
    const VersionEntry mistake = state->versionsOf("a").front();
    EXPECT_EQ(mistake.reason, version_reason::kBeforeVersion);
    ASSERT_TRUE(state->restoreVersion(QString::fromStdString(mistake.id)));
    EXPECT_EQ(storedNote(fx, "a")->body, "a mistake");

    EXPECT_FALSE(state->restoreVersion("no such version"));
    ASSERT_TRUE(state->clearHistory("a"));
    EXPECT_TRUE(state->versionsOf("a").empty());
    EXPECT_FALSE(state->versionsOf("b").empty());
}

TEST_F(HistoryTest, TheHistoryViewIsAskedWithTheNoteAndItsVersionsAndItsAnswerIsCarriedOut) {
    state->selectNote("a");
    typeBody("first words, then more");
    fx.clock.advanceSeconds(600);
    typeBody("all new");
    const std::vector<VersionEntry> versions = state->versionsOf("a");
    ASSERT_EQ(versions.size(), 2U);

    // Closed: nothing changes. The request reads versions only when asked.
    fx.dialogs.historyAnswers.push_back({});
    state->openHistory(std::nullopt, "more");
    ASSERT_EQ(fx.dialogs.historyRequests.size(), 1U);
    const HistoryRequest& asked = fx.dialogs.historyRequests[0];
    EXPECT_EQ(asked.current.body, "all new");
    EXPECT_EQ(asked.versions, versions);
    EXPECT_EQ(asked.search, "more");
    EXPECT_EQ(asked.languageCode, "en");
    EXPECT_EQ(asked.noteAt(versions[1].id)->body, "first words");
    EXPECT_FALSE(asked.noteAt("no such version").has_value());

    // Restore, then Clear history declined and confirmed; another note's history by its id.
    fx.dialogs.historyAnswers.push_back({HistoryResult::Action::restore, versions[1].id});
    fx.dialogs.historyAnswers.push_back({HistoryResult::Action::clear, {}});
    fx.dialogs.historyAnswers.push_back({HistoryResult::Action::clear, {}});
    fx.dialogs.confirmAnswers = {false, true};
    state->openHistory();
    EXPECT_EQ(state->selectedNote()->body, "first words");
    EXPECT_EQ(fx.dialogs.messages.back(), "Version restored. The note as it was is kept in its history.");
    state->openHistory();
    EXPECT_EQ(state->versionsOf("a").size(), 3U);
    state->openHistory("a");
    EXPECT_TRUE(state->versionsOf("a").empty());
    EXPECT_EQ(fx.dialogs.confirms.back().title, "Clear history");
    EXPECT_EQ(fx.dialogs.messages.back(), "History cleared.");
    EXPECT_EQ(fx.dialogs.historyRequests.size(), 4U);
}

TEST_F(HistoryTest, ARestoredBackupKeepsWhatItReplacedAsVersions) {
    const QString backup = fx.dir.file("backup.json");
    fx.dialogs.pathAnswers.push_back(backup);
    state->exportJsonBackup();
    state->selectNote("a");
    typeBody("typed after the backup");
    const std::size_t before = state->versionsOf("a").size();

    fx.dialogs.pathAnswers.push_back(backup);
    fx.dialogs.confirmAnswers.push_back(true);
    state->restoreJsonBackup();
    ASSERT_EQ(storedNote(fx, "a")->body, "first words");
    const std::vector<VersionEntry> versions = state->versionsOf("a");
    ASSERT_EQ(versions.size(), before + 1);
    EXPECT_EQ(versions.front().reason, version_reason::kRestore);
    EXPECT_EQ(bodyAt(versions.front()), "typed after the backup");
    // The note the restore left as it was has no version of it.
    EXPECT_TRUE(state->versionsOf("b").empty());
    // And the next edit saves, with its own version in line.
    fx.clock.advanceSeconds(600);
    state->selectNote("a");
    typeBody("after the restore");
    EXPECT_EQ(storedNote(fx, "a")->body, "after the restore");
}

TEST_F(HistoryTest, ANotePurgedFromTheTrashTakesItsVersionsWithIt) {
    state->selectNote("a");
    typeBody("changed");
    state->selectNote("b");
    fx.dialogs.confirmAnswers = {true};
    state->selectNote("a");
    state->deleteSelectedNote();
    ASSERT_FALSE(state->versionsOf("a").empty());
    state->waitForSaves();
    state.reset();

    // Eight days on, the next start purges it, and once the notes are shown its versions go.
    fx.clock.advanceSeconds(8 * 24 * 3600);
    fx.frameTasks.clear();
    state = fx.makeState();
    state->loadNotes();
    EXPECT_FALSE(state->notes().indexOf("a"));
    EXPECT_FALSE(NoteStore(fx.appFolder()).history()->versionsOf("a").empty());
    for (const auto& task : std::exchange(fx.frameTasks, {})) {
        task();
    }
    EXPECT_TRUE(NoteStore(fx.appFolder()).history()->versionsOf("a").empty());
}

TEST_F(HistoryTest, ADeletedParagraphIsFoundInHistory) {
    state->selectNote("a");
    typeBody("only this stays");
    state->selectNote("b");
    EXPECT_EQ(state->notesFoundOnlyInHistory("first words"), std::vector<QString>{"a"});
    // Found among the notes themselves: not offered again from history.
    EXPECT_TRUE(state->notesFoundOnlyInHistory("stays").empty());
    EXPECT_TRUE(state->notesFoundOnlyInHistory("nowhere at all").empty());
}

} // namespace
} // namespace notara::test
