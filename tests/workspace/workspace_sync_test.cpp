#include "workspace_sync_support.h"

#include "storage/sqlite.h"
#include "workspace/first_run_note.h"
#include "workspace/sync_triggers.h"

#include "workspace/sync_folder.h"
#include <QCoreApplication>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

namespace notara::test {
namespace {

// The settings row as the store holds it, as text.
std::string settingsRow(const QString& folder) {
    const std::optional<Json> row = NoteStore(folder).readSettings();
    return row ? compactJson(*row) : std::string();
}

class SyncFolderSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        state = startWith(fx, {sampleNote(fx, "a", "Alpha")});
        fx.dialogs.messages.clear();
    }
    // The settings dialog closed with Save, `change` applied to the settings and this sync folder.
    void save(const QString& syncFolder, const std::function<void(AppSettings&)>& change = {}) {
        AppSettings chosen = state->settings();
        if (change) {
            change(chosen);
        }
        fx.dialogs.settingsAnswers.push_back({SettingsDialogResult::Action::save, chosen, syncFolder});
        state->openAppSettings();
    }
    QString record() const { return QString::fromUtf8(fx.dir.readFile("base/Notara/sync.json")); }

    WorkspaceFixture fx;
    std::unique_ptr<NotesHomePageState> state;
};

TEST_F(SyncFolderSettingsTest, TheFolderIsChosenInTheSettingsAndKeptBesideTheStoreNotInTheSettingsRow) {
    const QString shared = fx.dir.file("Dropbox/Notes");
    // The dialog opens with none, and its Browse button asks through the dialogs, starting from
    // the field's folder.
    fx.dialogs.settingsAnswers.push_back({SettingsDialogResult::Action::cancel, state->settings()});
    state->openAppSettings();
    ASSERT_EQ(fx.dialogs.settingsRequests.size(), 1u);
    EXPECT_EQ(fx.dialogs.settingsRequests[0].syncFolder, QString());
    ASSERT_TRUE(fx.dialogs.settingsRequests[0].browseFolder);
    fx.dialogs.folderAnswers.push_back(shared);
    EXPECT_EQ(fx.dialogs.settingsRequests[0].browseFolder(QStringLiteral("~/x")),
              std::optional<QString>(shared));
    ASSERT_EQ(fx.dialogs.folderRequests.size(), 1u);
    EXPECT_EQ(fx.dialogs.folderRequests[0].title, "Choose a sync folder");
    EXPECT_EQ(fx.dialogs.folderRequests[0].initialPath, fx.dir.file("home/x"));
    EXPECT_EQ(state->syncStatus(), std::nullopt);

    save("  " + shared + " ", [](AppSettings& settings) { settings.fontSize = 20; });
    EXPECT_EQ(fx.dialogs.messages, (QStringList{"Notes now sync through this folder.", "Settings saved."}));
    EXPECT_EQ(state->syncFolder(), shared);
    EXPECT_EQ(readSyncFolder(fx.appFolder()), shared);
    EXPECT_TRUE(state->syncStatus().has_value());
    EXPECT_EQ(state->settings().fontSize, 20);
    EXPECT_EQ(settingsRow(fx.appFolder()).find("Dropbox"), std::string::npos);
    EXPECT_TRUE(QFileInfo(shared + "/Notara").isDir());

    // The next start syncs with it, and the dialog shows it.
    state.reset();
    state = fx.makeState();
    state->loadNotes();
    EXPECT_EQ(state->syncFolder(), shared);
    fx.dialogs.settingsAnswers.push_back({SettingsDialogResult::Action::cancel, state->settings()});
    state->openAppSettings();
    EXPECT_EQ(fx.dialogs.settingsRequests.back().syncFolder, shared);

    // An empty field turns sync off on this PC.
    fx.dialogs.messages.clear();
    save(QString());
    EXPECT_EQ(fx.dialogs.messages, (QStringList{"Sync between PCs is off.", "Settings saved."}));
    EXPECT_EQ(state->syncFolder(), QString());
    EXPECT_EQ(state->syncStatus(), std::nullopt);
    EXPECT_EQ(record(), R"({"syncFolder":null})");
    // A folder typed relative to the current folder is kept as the folder it names now.
    const QString started = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(fx.dir.path()));
    save(QStringLiteral("Shared"));
    QDir::setCurrent(started);
    EXPECT_EQ(state->syncFolder(), fx.dir.file("Shared"));
    EXPECT_EQ(readSyncFolder(fx.appFolder()), fx.dir.file("Shared"));
}

TEST_F(SyncFolderSettingsTest, AFolderThatCannotServeIsRefusedAndNothingTheDialogChoseChanges) {
    fx.dir.writeFile("a-file", "x");
    const std::string rowBefore = settingsRow(fx.appFolder());
    struct Case {
        const char* name;
        QString folder;
        QString message;
    };
    const std::vector<Case> cases = {
        {"the storage folder", fx.appFolder(),
         "The sync folder cannot be the storage folder or lie inside it. "
         "Nothing was changed."},
        {"inside the storage folder", fx.appFolder() + "/shared",
         "The sync folder cannot be the storage folder or lie inside it. Nothing was changed."},
        {"holding the storage folder", fx.dir.file("base"),
         "The storage folder lies inside this folder, and a sync client damages a database that is open. "
         "Choose another folder. Nothing was changed."},
        {"cannot be created", fx.dir.file("a-file/shared"),
         "The sync folder cannot be created or written to. Nothing was changed."},
    };
    for (const Case& c : cases) {
        fx.dialogs.messages.clear();
        save(c.folder, [](AppSettings& settings) { settings.fontSize = 21; });
        EXPECT_EQ(fx.dialogs.messages, QStringList{c.message}) << c.name;
        EXPECT_EQ(state->syncFolder(), QString()) << c.name;
        EXPECT_FALSE(fx.dir.exists("base/Notara/sync.json")) << c.name;
        EXPECT_NE(state->settings().fontSize, 21) << c.name;
        EXPECT_EQ(settingsRow(fx.appFolder()), rowBefore) << c.name;
    }
}

TEST_F(SyncFolderSettingsTest, AStorageFolderASyncClientManagesIsOfferedAsTheSyncFolderInstead) {
    fx.environment.insert("USERPROFILE", fx.dir.file("profile"));
    const QString inDropbox = fx.dir.file("profile/Dropbox/Notara");
    for (const bool accept : {false, true}) {
        fx.dialogs.messages.clear();
        fx.dialogs.storageAnswers.push_back(inDropbox);
        fx.dialogs.confirmAnswers.push_back(accept);
        state->openStorageSettings();
        ASSERT_FALSE(fx.dialogs.confirms.empty());
        const ConfirmRequest& warning = fx.dialogs.confirms.back();
        EXPECT_EQ(warning.title, "This folder is synced");
        EXPECT_TRUE(
            warning.body.startsWith("Dropbox keeps this folder the same on your other PCs. A sync client "
                                    "replaces or damages a database that is open"))
            << warning.body.toStdString();
        EXPECT_EQ(warning.confirmLabel, "Use as sync folder");
        // The notes stay where they are, either way.
        EXPECT_EQ(state->storageDirectoryPath(), fx.appFolder());
        EXPECT_FALSE(QFileInfo::exists(inDropbox + "/notara.sqlite3"));
        EXPECT_EQ(state->syncFolder(), accept ? inDropbox : QString());
        EXPECT_EQ(fx.dialogs.messages,
                  accept ? QStringList{"Notes now sync through this folder."} : QStringList{});
    }

    // Nor do the notes go into the sync folder in use or under it.
    for (const QString& target : {inDropbox + "/store", fx.dir.file("profile/Dropbox")}) {
        fx.dialogs.messages.clear();
        fx.environment.remove("USERPROFILE");
        fx.dialogs.storageAnswers.push_back(target);
        state->openStorageSettings();
        EXPECT_EQ(state->storageDirectoryPath(), fx.appFolder()) << target.toStdString();
        EXPECT_EQ(fx.dialogs.messages.size(), 1) << target.toStdString();
    }
}

class SyncTest : public ::testing::Test {
protected:
    QString folder() const { return shared.file("Dropbox"); }
    // Notes every PC of a test starts from, made at one moment.
    Note note(const QString& id, const QString& title, const QString& body = {}) const {
        return sampleNote(a.fx, id, title, 0, body);
    }
    // Starts both PCs, A with `notes` and B with none, and brings B up to date.
    void startBoth(const std::vector<Note>& notes) {
        a.start(notes, folder());
        b.start({}, folder());
        a.sync();
        b.sync();
        ASSERT_EQ(b.state->notes().size(), notes.size());
    }
    // The files of PCs in the sync folder.
    QStringList syncFiles() const {
        QStringList files;
        QDirIterator it(folder() + "/Notara", QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files.append(it.next());
        }
        return files;
    }

    TempDir shared;
    Pc a;
    Pc b;
};

TEST_F(SyncTest, ANewNoteAndAnEditArriveWithoutARestart) {
    startBoth({note("n1", "Groceries", "milk")});
    EXPECT_EQ(b.note("n1")->title, "Groceries");
    EXPECT_EQ(b.stored("n1")->body, "milk");
    EXPECT_EQ(b.state->syncStatus()->otherPcs, 1u);
    EXPECT_TRUE(b.state->syncStatus()->lastSyncAt.has_value());

    // An edit on B reaches A, announced with the fields it changed.
    b.select("n1");
    b.state->titleEdited("Groceries for Sunday");
    b.sync();
    const std::vector<NoteFields> changed = a.announcedDuringSync();
    EXPECT_EQ(a.note("n1")->title, "Groceries for Sunday");
    EXPECT_EQ(a.stored("n1")->title, "Groceries for Sunday");
    EXPECT_EQ(changed, std::vector<NoteFields>{NoteFields(NoteField::title)});

    // A new note on A is appended on B as a new note is, without taking B's selection.
    a.state->createNote();
    const QString made = *a.state->selectedNoteId();
    a.select(made);
    a.typeBody("from A");
    a.sync();
    b.select("n1");
    b.sync();
    ASSERT_NE(b.note(made), nullptr);
    EXPECT_EQ(b.note(made)->body, "from A");
    EXPECT_EQ(b.state->selectedNoteId(), std::optional<QString>("n1"));
    EXPECT_EQ(b.storedCount(), 2u);
    EXPECT_TRUE(b.fx.dialogs.messages.isEmpty()) << b.fx.dialogs.messages.join('|').toStdString();
}

TEST_F(SyncTest, BodiesChangedOnBothPcsGiveOneNoteMarkedWithTheOtherTextInItsHistory) {
    startBoth({note("n1", "Plan", "draft")});
    a.select("n1");
    a.typeBody("draft, as A wrote it");
    b.fx.clock.advanceSeconds(60);
    b.select("n1");
    b.typeBody("draft, as B wrote it");
    a.sync();
    b.sync();
    a.sync();

    for (Pc* pc : {&a, &b}) {
        const char* name = pc == &a ? "A" : "B";
        ASSERT_EQ(pc->state->notes().size(), 1u) << name;
        EXPECT_EQ(pc->storedCount(), 1u) << name;
        // The later edit holds the note on both PCs; the other is one of its versions.
        EXPECT_EQ(pc->note("n1")->body, "draft, as B wrote it") << name;
        EXPECT_EQ(pc->stored("n1")->body, "draft, as B wrote it") << name;
        bool otherKept = false;
        for (const VersionEntry& version : pc->state->versionsOf("n1")) {
            const std::optional<Note> held = pc->state->noteAtVersion(QString::fromStdString(version.id));
            otherKept = otherKept || (held && held->body == "draft, as A wrote it");
        }
        EXPECT_TRUE(otherKept) << name;
        EXPECT_TRUE(pc->state->hasSyncConflict("n1")) << name;
    }

    // Weeks later the history is thinned at a start, but not of the two sides of a mark that
    // still stands: its comparison still has the other text.
    b.state.reset();
    b.fx.clock.advanceSeconds(60LL * 24 * 3600);
    b.state = b.fx.makeState();
    b.state->loadNotes();
    b.fx.runFrame();
    b.sync();
    ASSERT_TRUE(b.state->hasSyncConflict("n1"));

    // The comparison is the note's History view with the other text chosen; closing it takes the
    // mark away, for good.
    b.fx.dialogs.historyAnswers.push_back({HistoryResult::Action::close, {}});
    b.state->openSyncComparison();
    ASSERT_EQ(b.fx.dialogs.historyRequests.size(), 1u);
    const HistoryRequest& comparison = b.fx.dialogs.historyRequests[0];
    EXPECT_EQ(comparison.current.body, "draft, as B wrote it");
    const std::optional<Note> chosen =
        b.state->noteAtVersion(QString::fromStdString(comparison.chosenVersion));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->body, "draft, as A wrote it");
    EXPECT_FALSE(b.state->hasSyncConflict("n1"));
    b.sync();
    EXPECT_FALSE(b.state->hasSyncConflict("n1"));
    b.state.reset();
    b.state = b.fx.makeState();
    b.state->loadNotes();
    b.sync();
    EXPECT_FALSE(b.state->hasSyncConflict("n1"));
}

TEST_F(SyncTest, TrashRestoreAndPurgeTravelAndAPurgedNoteNeverComesBack) {
    // Five notes: trashing two of them is no batch that waits for the user.
    startBoth(
        {note("n1", "Keep"), note("n2", "Old"), note("n3", "Older"), note("n4", "Four"), note("n5", "Five")});
    a.trash("n2");
    a.trash("n3");
    a.sync();
    b.sync();
    EXPECT_TRUE(b.note("n2")->isTrashed());
    EXPECT_TRUE(b.stored("n3")->isTrashed());
    EXPECT_FALSE(b.note("n1")->isTrashed());

    // Restored on B, it comes back on A.
    b.state->restoreNote("n3");
    b.sync();
    a.sync();
    EXPECT_FALSE(a.note("n3")->isTrashed());

    // Emptying the trash on A removes n2 everywhere, with its history.
    a.fx.dialogs.confirmAnswers.push_back(true);
    a.state->emptyTrash();
    a.sync();
    // B edits the purged note before it hears of the purge: the purge still wins.
    b.state->toggleTrash();
    b.state->restoreNote("n2");
    b.select("n2");
    b.state->titleEdited("Old, edited on B");
    b.sync();
    EXPECT_EQ(b.note("n2"), nullptr);
    EXPECT_FALSE(b.stored("n2").has_value());
    EXPECT_TRUE(b.state->versionsOf("n2").empty());
    a.sync();
    for (Pc* pc : {&a, &b}) {
        EXPECT_EQ(pc->note("n2"), nullptr);
        EXPECT_EQ(pc->storedCount(), 4u);
    }
    // Nor does a PC that joins later bring it back.
    Pc c;
    c.start({}, folder());
    c.sync();
    EXPECT_EQ(c.note("n2"), nullptr);
    EXPECT_EQ(c.state->notes().size(), 4u);
}

TEST_F(SyncTest, TheSelectedNoteChangedElsewhereKeepsItsCursorSelectionAndFocus) {
    startBoth({note("n1", "Letter", "Dear Ann,\nthank you.")});
    b.select("n1");
    // B's cursor selects "thank" in the body, the title holds the keys with its cursor after "Let".
    b.state->bodyController.setSelection(TextSelection{10, 15});
    b.state->titleFocusNode.setHasFocus(true);
    b.state->titleController.setValue(TextEditingValue{"Letter", TextSelection::collapsed(3), {}});
    b.typeBody("Dear Ann,\nthank you.");
    b.state->bodyController.setValue(TextEditingValue{"Dear Ann,\nthank you!", TextSelection{10, 15}, {}});
    b.state->bodyEdited();
    ASSERT_TRUE(b.state->canUndoBodyEdit());
    b.sync();
    a.sync();

    // A writes before B's selection in the body and behind B's cursor in the title.
    a.select("n1");
    a.state->titleEdited("Letter to Ann");
    a.state->bodyController.setValue(
        TextEditingValue{"Hello!\nDear Ann,\nthank you!", TextSelection::collapsed(7), {}});
    a.state->bodyEdited();
    a.sync();
    QObject::connect(&b.state->titleFocusNode, &FocusHandle::unfocusRequested,
                     [] { ADD_FAILURE() << "the title's focus was taken"; });
    const std::vector<NoteFields> changed = b.announcedDuringSync();

    EXPECT_EQ(changed, std::vector<NoteFields>{NoteField::title | NoteField::body});
    EXPECT_EQ(b.state->selectedNoteId(), std::optional<QString>("n1"));
    EXPECT_EQ(b.state->titleController.text(), "Letter to Ann");
    EXPECT_EQ(b.state->titleController.value().selection, TextSelection::collapsed(3));
    EXPECT_TRUE(b.state->titleFocusNode.hasFocus());
    EXPECT_EQ(b.state->bodyController.text(), "Hello!\nDear Ann,\nthank you!");
    // Still on "thank".
    EXPECT_EQ(b.state->bodyController.selection(), (TextSelection{17, 22}));
    EXPECT_EQ(b.state->bodyController.text().mid(17, 5), "thank");
    // Undo would silently put B's older text back over A's: its steps start afresh.
    EXPECT_FALSE(b.state->canUndoBodyEdit());
    b.state->undoBodyEdit();
    EXPECT_EQ(b.note("n1")->body, "Hello!\nDear Ann,\nthank you!");
    // Typing goes on from there and is saved.
    b.state->bodyController.setValue(
        TextEditingValue{"Hello!\nDear Ann,\nthanks you!", TextSelection::collapsed(23), {}});
    b.state->bodyEdited();
    EXPECT_EQ(b.stored("n1")->body, "Hello!\nDear Ann,\nthanks you!");
    EXPECT_TRUE(b.state->canUndoBodyEdit());
}

TEST_F(SyncTest, ANoteTypedInDuringARoundIsLeftAloneAndMergedByTheNextWithoutLoss) {
    startBoth({note("n1", "Trip", "pack")});
    a.select("n1");
    a.state->titleEdited("Trip to Busan");
    a.sync();

    // B's round starts with the note as it is; B types on while the round runs.
    b.select("n1");
    b.state->syncNow();
    b.typeBody("pack the tent");
    b.state->waitForSync();
    EXPECT_EQ(b.note("n1")->title, "Trip");
    EXPECT_EQ(b.note("n1")->body, "pack the tent");
    EXPECT_EQ(b.stored("n1")->body, "pack the tent");

    b.sync();
    a.sync();
    for (Pc* pc : {&a, &b}) {
        EXPECT_EQ(pc->note("n1")->title, "Trip to Busan");
        EXPECT_EQ(pc->note("n1")->body, "pack the tent");
        EXPECT_EQ(pc->stored("n1")->body, "pack the tent");
    }

    // Nor is a note touched while an input method composes in it.
    a.state->titleEdited("Trip to Busan and Jeju");
    a.sync();
    b.state->setComposing(true);
    b.sync();
    EXPECT_EQ(b.note("n1")->title, "Trip to Busan");
    b.state->setComposing(false);
    b.sync();
    EXPECT_EQ(b.note("n1")->title, "Trip to Busan and Jeju");
}

TEST_F(SyncTest, ABatchThatTrashesMostNotesWaitsForTheUserAndNotNowKeepsThem) {
    startBoth({note("n1", "One"), note("n2", "Two"), note("n3", "Three"), note("n4", "Four")});
    for (const char* id : {"n2", "n3", "n4"}) {
        a.trash(id);
    }
    a.sync();
    int offers = 0;
    QObject::connect(b.state.get(), &NotesHomePageState::syncOfferChanged, [&offers] { ++offers; });
    b.sync();
    ASSERT_TRUE(b.state->isSyncOffered());
    EXPECT_EQ(b.state->syncOfferText(), "Sync would move 3 notes to the trash or delete them.");
    EXPECT_FALSE(b.state->isSyncing());
    const auto activeOnB = [this] {
        return std::count_if(b.state->notes().begin(), b.state->notes().end(),
                             [](const Note& n) { return !n.isTrashed(); });
    };
    EXPECT_EQ(activeOnB(), 4);
    // A round asked for meanwhile waits for the answer.
    b.sync();
    EXPECT_TRUE(b.state->isSyncOffered());

    b.state->declineSyncOffer();
    EXPECT_FALSE(b.state->isSyncOffered());
    EXPECT_EQ(activeOnB(), 4);
    EXPECT_FALSE(b.stored("n2")->isTrashed());
    // Not offered again at once; the notes stay as they are.
    b.sync();
    EXPECT_FALSE(b.state->isSyncOffered());
    EXPECT_EQ(activeOnB(), 4);

    // Later it is offered again, and Apply applies it.
    b.fx.clock.advanceSeconds(11 * 60);
    b.sync();
    ASSERT_TRUE(b.state->isSyncOffered());
    b.state->acceptSyncOffer();
    b.state->waitForSync();
    EXPECT_FALSE(b.state->isSyncOffered());
    EXPECT_EQ(activeOnB(), 1);
    EXPECT_TRUE(b.stored("n3")->isTrashed());
    EXPECT_EQ(offers, 4);
    EXPECT_TRUE(b.fx.dialogs.confirms.empty());
}

TEST_F(SyncTest, JoiningAFolderThatHoldsNotesMergesBothLibrariesWithoutDuplicates) {
    a.start({note("a1", "From A"), note("a2", "Also from A")}, folder());
    a.sync();
    // B has notes of its own and no sync folder yet; it joins through the settings.
    b.start({note("b1", "From B")}, QString());
    b.fx.dialogs.settingsAnswers.push_back(
        {SettingsDialogResult::Action::save, b.state->settings(), folder()});
    b.state->openAppSettings();
    b.state->waitForSync();
    a.sync();
    for (Pc* pc : {&a, &b}) {
        QStringList ids;
        for (const Note& n : pc->state->notes()) {
            ids.append(n.id);
        }
        ids.sort();
        EXPECT_EQ(ids, (QStringList{"a1", "a2", "b1"}));
        EXPECT_EQ(pc->storedCount(), 3u);
    }
    // Rounds with nothing new change nothing and write nothing more.
    const QStringList files = syncFiles();
    a.sync();
    b.sync();
    EXPECT_EQ(a.state->notes().size(), 3u);
    EXPECT_EQ(b.state->notes().size(), 3u);
    EXPECT_EQ(syncFiles().size(), files.size());
}

// Each PC starts with its own first-run note; two PCs in two languages join one folder and each
// shows one first-run note, the same one, with no mark: the other goes to the trash the same way on
// every PC. One a user changed is never taken for one.
TEST_F(SyncTest, EachPcsFirstRunNoteIsShownOnceWhenThePcsMeet) {
    const DateTime madeOnA = a.fx.clock.now();
    Note firstOnA = firstRunNote(madeOnA, AppStrings("en"));
    firstOnA.id = "1000";
    Note firstOnB = firstRunNote(madeOnA, AppStrings("ko"));
    firstOnB.id = "2000";
    Note changedOnB = firstRunNote(madeOnA, AppStrings("ko"));
    changedOnB.id = "3000";
    changedOnB.body += " Mine now.";
    a.start({firstOnA}, folder());
    b.start({firstOnB, changedOnB}, folder());
    for (int i = 0; i < 3; ++i) {
        a.sync();
        b.sync();
    }
    for (Pc* pc : {&a, &b}) {
        QStringList active;
        for (const Note& n : pc->state->notes()) {
            if (!n.isTrashed()) {
                active.append(n.id);
            }
        }
        active.sort();
        EXPECT_EQ(active, (QStringList{"1000", "3000"}));
        ASSERT_NE(pc->note("2000"), nullptr);
        EXPECT_TRUE(pc->note("2000")->isTrashed());
        EXPECT_FALSE(pc->state->hasSyncConflict("2000"));
        EXPECT_EQ(pc->storedCount(), 3u);
    }
    EXPECT_EQ(a.stored("2000"), b.stored("2000"));
}

TEST_F(SyncTest, AfterARoundThatChangedNotesTheNextEditSaves) {
    startBoth({note("n1", "First"), note("n2", "Second")});
    a.select("n1");
    a.state->titleEdited("First, edited on A");
    a.sync();
    b.select("n2");
    b.sync();
    ASSERT_EQ(b.note("n1")->title, "First, edited on A");
    // The very next edits on B, of the note that changed and of another, reach its store.
    b.state->titleEdited("Second, edited on B");
    EXPECT_EQ(b.stored("n2")->title, "Second, edited on B");
    b.select("n1");
    b.typeBody("and a body from B");
    EXPECT_EQ(b.stored("n1")->body, "and a body from B");
    EXPECT_EQ(b.stored("n1")->title, "First, edited on A");
    EXPECT_TRUE(b.state->lastSaveSucceeded());
    EXPECT_TRUE(b.fx.dialogs.messages.isEmpty()) << b.fx.dialogs.messages.join('|').toStdString();
}

TEST_F(SyncTest, AfterAFolderMoveSyncGoesOnAsTheSamePcAndTheNextEditSaves) {
    startBoth({note("n1", "First")});
    const QString moved = b.fx.dir.file("moved");
    b.fx.dialogs.storageAnswers.push_back(moved);
    b.state->openStorageSettings();
    ASSERT_EQ(b.state->storageDirectoryPath(), moved);
    // The ledger and the sync folder went with the notes; the folder left behind syncs no more.
    EXPECT_EQ(readSyncFolder(moved), folder());
    EXPECT_TRUE(QFileInfo::exists(moved + "/sync-state.sqlite3"));
    EXPECT_FALSE(QFileInfo::exists(b.fx.appFolder() + "/sync-state.sqlite3"));
    EXPECT_EQ(readSyncFolder(b.fx.appFolder()), QString());
    const QStringList foldersBefore = QDir(folder() + "/Notara").entryList(QDir::Dirs | QDir::NoDotAndDotDot);

    a.select("n1");
    a.state->titleEdited("First, edited on A");
    a.sync();
    b.select("n1");
    b.sync();
    EXPECT_EQ(b.note("n1")->title, "First, edited on A");
    EXPECT_EQ(NoteStore(moved).read().at(0).at("title"), "First, edited on A");
    b.typeBody("body from B");
    EXPECT_EQ(Note::fromJson(NoteStore(moved).read().at(0), b.fx.clock).body, "body from B");
    b.sync();
    a.sync();
    EXPECT_EQ(a.note("n1")->body, "body from B");
    // Still two PCs, not three.
    EXPECT_EQ(QDir(folder() + "/Notara").entryList(QDir::Dirs | QDir::NoDotAndDotDot), foldersBefore);
    EXPECT_EQ(a.state->syncStatus()->otherPcs, 1u);
}

TEST_F(SyncTest, AFailureIsSaidOnceUntilItsReasonChangesAndASuccessClearsIt) {
    startBoth({note("n1", "First")});
    // B's own folder in the sync folder: where its next file appears.
    b.select("n1");
    b.state->titleEdited("First, edited on B");
    const QStringList before = syncFiles();
    b.sync();
    QString own;
    for (const QString& file : syncFiles()) {
        if (!before.contains(file)) {
            own = QFileInfo(file).path();
        }
    }
    ASSERT_FALSE(own.isEmpty());

    // The folder goes away (a drive unplugged): said once, however many rounds fail.
    const QString away = shared.file("unplugged");
    ASSERT_TRUE(QDir().rename(folder(), away));
    int statusChanges = 0;
    QObject::connect(b.state.get(), &NotesHomePageState::syncStatusChanged,
                     [&statusChanges] { ++statusChanges; });
    b.state->titleEdited("First, edited on B again");
    for (int round = 0; round < 3; ++round) {
        b.sync();
    }
    EXPECT_EQ(b.state->lastSyncFailure(), std::optional<SyncFailure>(SyncFailure::folderGone));
    EXPECT_EQ(b.fx.dialogs.messages,
              QStringList{"Could not sync: the sync folder is not there. Is its drive connected?"});
    EXPECT_GT(statusChanges, 0);
    // No round made it again.
    EXPECT_FALSE(QFileInfo::exists(folder()));

    // Back, but with a file where B's own folder was: another reason, said again, once.
    ASSERT_TRUE(QDir().rename(away, folder()));
    ASSERT_TRUE(QDir().rename(own, shared.file("own-files")));
    QFile blocker(own);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    b.fx.dialogs.messages.clear();
    b.sync();
    b.sync();
    EXPECT_EQ(b.state->lastSyncFailure(), std::optional<SyncFailure>(SyncFailure::notWritable));
    EXPECT_EQ(b.fx.dialogs.messages, QStringList{"Could not sync: the sync folder cannot be written to."});

    // A round that succeeds ends the run, quietly; B's edit travels after all.
    ASSERT_TRUE(QFile::remove(own));
    ASSERT_TRUE(QDir().rename(shared.file("own-files"), own));
    b.sync();
    EXPECT_EQ(b.state->lastSyncFailure(), std::nullopt);
    EXPECT_EQ(b.fx.dialogs.messages.size(), 1);
    a.sync();
    EXPECT_EQ(a.note("n1")->title, "First, edited on B again");
}

TEST_F(SyncTest, RoundsStartByThemselvesAfterAnEditButNotAfterTheirOwnSave) {
    // The pause after a save is no pause at all here; the poll never comes, and the watch looks at a
    // folder that is not there, since file events arrive when they please.
    int dueCalls = 0;
    b.fx.seams.syncTriggers = [&dueCalls](const QString& syncFolder, std::function<void()> due) {
        using namespace std::chrono_literals;
        return std::make_unique<SyncTriggers>(
            syncFolder + "/not-watched",
            [&dueCalls, due = std::move(due)] {
                ++dueCalls;
                due();
            },
            SyncTriggers::Intervals{24h, 0ms});
    };
    startBoth({note("n1", "First")});
    b.state->waitForSync();
    QCoreApplication::processEvents();
    dueCalls = 0;

    a.select("n1");
    a.state->titleEdited("First, edited on A");
    a.sync();
    // An edit on B starts a round once saves pause; the round brings A's edit and saves it, and
    // that save starts none.
    b.select("n1");
    b.typeBody("typed on B");
    QCoreApplication::processEvents();
    EXPECT_EQ(dueCalls, 1);
    b.state->waitForSync();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(dueCalls, 1);
    EXPECT_EQ(b.note("n1")->title, "First, edited on A");
    EXPECT_EQ(b.stored("n1")->title, "First, edited on A");
    a.sync();
    EXPECT_EQ(a.note("n1")->body, "typed on B");
}

} // namespace
} // namespace notara::test
