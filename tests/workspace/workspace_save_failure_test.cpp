#include "workspace_background_save_support.h"
#include "workspace_editing_support.h"

#include "model/errors.h"
#include "storage/backup_files.h"
#include "storage/sqlite.h"
#include "workspace/save_failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace notara::test {
namespace {

// The other running copy, a process of its own, changes the notes in the same folder.
void runOtherCopy(const WorkspaceFixture& fx, const QStringList& arguments) {
    // QProcess::execute blocks until the child exits, so the other copy's write is finished before
    // the caller's next statement. A child that cannot start or crashes gives a negative result
    // and fails here too. ASSERT leaves only this helper, not the calling test.
    ASSERT_EQ(QProcess::execute(QStringLiteral(NOTARA_OTHER_COPY), QStringList{fx.appFolder()} + arguments),
              0);
}

// Breaks the database file under the open store, as a failing disk or a stray program would.
void damageStoreOf(const WorkspaceFixture& fx) {
    // ReadWrite does not truncate, so only the first 100 bytes change and the file keeps its
    // length. Those bytes are SQLite's file header, without which the file no longer passes as a
    // database. The write is flushed when the QFile goes out of scope.
    QFile file(fx.appFolder() + "/notara.sqlite3");
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(QByteArray(100, 'x')), 100);
}

// The notes a recovery copy holds, read as a restore would.
std::vector<Note> notesInCopy(const QString& path, const Clock& clock) {
    QFile file(path);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns one.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    std::vector<Note> notes;
    // The view only borrows the bytes, so they sit in a named local that outlives the parse.
    for (const Json& payload : NotaraBackup::parse(std::string_view(bytes.constData(), bytes.size())).notes) {
        notes.push_back(Note::fromJson(payload, clock));
    }
    return notes;
}

// Makes `path` unwritable, also for root (which file modes do not stop): the immutable attribute.
// False where that cannot be done here (no chattr, a file system without it, another platform).
bool setImmutable(const QString& path, bool immutable) {
    QProcess chattr;
    chattr.start(QStringLiteral("chattr"), {immutable ? "+i" : "-i", path});
    return chattr.waitForFinished() && chattr.exitStatus() == QProcess::NormalExit && chattr.exitCode() == 0;
}

// The storage folder and its database cannot be written while this lives.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder) : paths_{folder + "/notara.sqlite3", folder} {
        for (const QString& path : paths_) {
            if (!setImmutable(path, true)) {
                return;
            }
            ++set_;
        }
    }
    ~ReadOnlyFolder() { release(); }
    bool holds() const { return set_ == paths_.size(); }
    void release() {
        for (; set_ > 0; --set_) {
            setImmutable(paths_[set_ - 1], false);
        }
    }

private:
    QStringList paths_;
    qsizetype set_ = 0;
};

// The row's text exactly as stored.
std::string rowText(const WorkspaceFixture& fx, const QString& id) {
    sqlite3* connection = nullptr;
    std::string text;
    if (sqlite3_open_v2((fx.appFolder() + "/notara.sqlite3").toUtf8().constData(), &connection,
                        SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(connection, "SELECT payload FROM notes WHERE id = ?", -1, &statement, nullptr);
        const QByteArray key = id.toUtf8();
        sqlite3_bind_text(statement, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(statement) == SQLITE_ROW) {
            text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(connection);
    return text;
}

class SaveFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        state = startWith(fx, {sampleNote(fx, "a", "Alpha"), sampleNote(fx, "b", "Beta"),
                               sampleNote(fx, "c", "Gamma"), sampleNote(fx, "d", "Delta")});
        fx.dialogs.messages.clear();
    }

    void otherCopy(const QStringList& arguments) { runOtherCopy(fx, arguments); }
    QStringList recoveryCopies() const {
        return QDir(fx.appFolder() + "/recovery").entryList({"unsaved-*.json"}, QDir::Files, QDir::Name);
    }
    std::vector<Note> copyNotes(const QString& path) const { return notesInCopy(path, fx.clock); }
    // A missing note gives a marker text instead of a null to dereference, so a comparison fails
    // with a readable value.
    static QString titleOf(const std::vector<Note>& notes, const QString& id) {
        for (const Note& note : notes) {
            if (note.id == id) {
                return note.title;
            }
        }
        return QStringLiteral("<none>");
    }
    void damageStore() { damageStoreOf(fx); }

    // Members are destroyed in reverse order, so the state goes before the fixture it was started
    // with.
    WorkspaceFixture fx;
    std::unique_ptr<NotesHomePageState> state;
};

TEST(SaveFailureKindTest, ErrorsOfASaveNameTheirReason) {
    const auto kindOf = [](auto error) { return classifySaveFailure(std::make_exception_ptr(error)); };
    EXPECT_EQ(kindOf(ChangedElsewhereError("x")), SaveFailure::anotherCopy);
    EXPECT_EQ(kindOf(StoreFullError("x")), SaveFailure::diskFull);
    EXPECT_EQ(kindOf(ReadOnlyStoreError("x")), SaveFailure::readOnly);
    EXPECT_EQ(kindOf(DamagedStoreError("x")), SaveFailure::damaged);
    // The text of a message decides nothing.
    EXPECT_EQ(
        kindOf(StateError("Notes changed in another app instance. Export your edits and reopen Notara.")),
        SaveFailure::other);
    EXPECT_EQ(kindOf(FormatError("The note database is damaged.")), SaveFailure::other);
    EXPECT_EQ(kindOf(SqliteError(SQLITE_BUSY, "database is locked")), SaveFailure::other);
    EXPECT_EQ(kindOf(std::runtime_error("?")), SaveFailure::other);
}

// Both copies change notes; this one's saves are refused until it reloads. Nothing either copy
// wrote is lost: the note both changed is kept twice.
TEST_F(SaveFailureTest, AnotherCopysChangesAreReportedOnceKeptAndMergedOnReload) {
    otherCopy({"title", "a", "Theirs A"});
    otherCopy({"title", "b", "Theirs B"});
    otherCopy({"remove", "c"});

    state->selectNote("b");
    state->titleEdited("Mine B");
    EXPECT_FALSE(state->lastSaveSucceeded());
    EXPECT_EQ(state->lastSaveFailure(), SaveFailure::anotherCopy);
    ASSERT_EQ(recoveryCopies().size(), 1);
    const QString copy = fx.appFolder() + "/recovery/" + recoveryCopies().front();
    EXPECT_EQ(state->unsavedNotesCopy(), copy);
    EXPECT_EQ(fx.dialogs.messages,
              QStringList{"Could not save notes: another open copy of Notara changed them. The unsaved notes "
                          "are kept in a recovery copy: " +
                          QDir::toNativeSeparators(copy)});

    // Further failing edits say nothing new and keep the same copy up to date.
    state->selectNote("c");
    state->titleEdited("Mine C");
    state->titleEdited("Mine C2");
    EXPECT_EQ(fx.dialogs.messages.size(), 1);
    EXPECT_EQ(recoveryCopies().size(), 1);
    EXPECT_EQ(titleOf(copyNotes(copy), "b"), "Mine B");
    EXPECT_EQ(titleOf(copyNotes(copy), "c"), "Mine C2");
    EXPECT_EQ(storedNote(fx, "b")->title, "Theirs B");

    // The reload is offered beside the note, never as a question that would take the keys.
    EXPECT_TRUE(state->isReloadOffered());
    fx.runFrame();
    EXPECT_TRUE(fx.dialogs.confirms.empty());
    state->acceptReloadOffer();
    EXPECT_FALSE(state->isReloadOffered());
    EXPECT_TRUE(state->lastSaveSucceeded());
    EXPECT_EQ(state->lastSaveFailure(), std::nullopt);
    EXPECT_EQ(state->unsavedNotesCopy(), std::nullopt);
    EXPECT_EQ(
        fx.dialogs.messages.back(),
        "Notes reloaded; the edits made here were applied and saved. 1 note was changed in both copies; "
        "the version from here is kept as a conflicting copy.");

    const std::vector<Json> stored = storedPayloads(fx);
    std::vector<Note> storedNotes;
    for (const Json& payload : stored) {
        storedNotes.push_back(Note::fromJson(payload, fx.clock));
    }
    EXPECT_EQ(state->notes(), storedNotes);
    ASSERT_EQ(storedNotes.size(), 5u);
    EXPECT_EQ(titleOf(storedNotes, "a"), "Theirs A"); // changed there only
    EXPECT_EQ(titleOf(storedNotes, "b"), "Theirs B"); // changed on both sides: theirs as it is...
    const Note& conflicting = storedNotes[3];         // ...and ours right after it
    EXPECT_EQ(conflicting.title, "Mine B (conflicting copy)");
    EXPECT_NE(conflicting.id, "b");
    EXPECT_FALSE(conflicting.hasAutomaticTitle);
    EXPECT_EQ(titleOf(storedNotes, "c"), "Mine C2"); // removed there, changed here: kept
    EXPECT_EQ(*state->selectedNoteId(), "c");
    EXPECT_EQ(state->titleController.text(), "Mine C2");

    // Saves go through again, in every kind of note: the one neither copy touched, the one changed
    // on both sides, its conflicting copy, and the one kept here.
    for (const QString& id : {QString("b"), conflicting.id, QString("c"), QString("d")}) {
        state->selectNote(id);
        state->bodyController.setText("Typed after the reload");
        state->bodyEdited();
        EXPECT_TRUE(state->lastSaveSucceeded()) << id.toStdString();
        EXPECT_EQ(storedNote(fx, id)->body, "Typed after the reload");
    }
    state->selectNote("c");
    state->titleEdited("Saved C");
    EXPECT_TRUE(state->lastSaveSucceeded());
    QFile first(copy);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QByteArray firstBytes = first.readAll();
    fx.clock.advanceSeconds(1);
    otherCopy({"title", "a", "Theirs again"});
    state->titleEdited("Lost?");
    EXPECT_EQ(recoveryCopies().size(), 2);
    EXPECT_EQ(titleOf(copyNotes(*state->unsavedNotesCopy()), "c"), "Lost?");
    first.seek(0);
    EXPECT_EQ(first.readAll(), firstBytes);
}

TEST_F(SaveFailureTest, ADamagedFileIsNamedAndClosingAsksFirst) {
    EXPECT_TRUE(state->confirmClose()); // nothing unsaved: no question
    EXPECT_TRUE(fx.dialogs.unsavedClosePrompts.empty());

    damageStore();
    state->selectNote("a");
    state->titleEdited("Typed after the damage");
    EXPECT_EQ(state->lastSaveFailure(), SaveFailure::damaged);
    ASSERT_EQ(fx.dialogs.messages.size(), 1);
    EXPECT_TRUE(fx.dialogs.messages[0].startsWith("Could not save notes: the note database is damaged. The "
                                                  "unsaved notes are kept in a recovery copy: "));
    fx.runFrame();
    EXPECT_FALSE(state->isReloadOffered()); // nothing to reload from

    // Asked to save, the user hears the reason again even though the failure is not new.
    state->manualSave();
    EXPECT_EQ(fx.dialogs.messages.size(), 2);
    EXPECT_EQ(fx.dialogs.messages[1], fx.dialogs.messages[0]);

    fx.dialogs.unsavedCloseAnswers = {UnsavedCloseAnswer::cancel, UnsavedCloseAnswer::saveAgain,
                                      UnsavedCloseAnswer::keepRecoveryCopy};
    EXPECT_FALSE(state->confirmClose());
    ASSERT_EQ(fx.dialogs.unsavedClosePrompts.size(), 1u);
    const UnsavedCloseRequest& question = fx.dialogs.unsavedClosePrompts[0];
    EXPECT_EQ(question.title, "Unsaved notes");
    EXPECT_EQ(question.body, "Could not save notes: the note database is damaged.\nSome edits could not be "
                             "saved. Try saving again, or keep them in a recovery copy and close?");
    EXPECT_EQ(question.saveAgainLabel, "Save again");
    EXPECT_EQ(question.keepCopyLabel, "Keep recovery copy and close");
    EXPECT_EQ(question.cancelLabel, "Cancel");

    EXPECT_FALSE(state->confirmClose()); // saving again fails again: the window stays
    state->titleEdited("Last words");
    EXPECT_TRUE(state->confirmClose());
    ASSERT_EQ(recoveryCopies().size(), 1);
    EXPECT_EQ(titleOf(copyNotes(*state->unsavedNotesCopy()), "a"), "Last words");
}

TEST_F(SaveFailureTest, SettingsThatCannotBeStoredSayWhyAndStayOutOfForce) {
    const AppSettings before = state->settings();
    AppSettings chosen = before;
    // Makes the chosen settings differ from the current ones; otherwise the equality below would
    // hold even if they had been applied.
    chosen.fontSize = before.fontSize + 2;
    damageStore();
    fx.dialogs.settingsAnswers.push_back({SettingsDialogResult::Action::save, chosen});
    state->openAppSettings();
    EXPECT_EQ(state->settings(), before);
    // The message ends after the reason: no note is unsaved here, so no recovery copy is
    // mentioned.
    EXPECT_EQ(fx.dialogs.messages, QStringList{"Could not save notes: the note database is damaged."});
}

// A save written beside the window, as a long note's is, fails as one written at once does: the
// reason said once, the same recovery copy, the offer to reload and the question at closing.
TEST(BackgroundSaveFailureTest, FailsAsASaveWrittenAtOnceDoes) {
    struct Outcome {
        QStringList messages;
        std::optional<SaveFailure> failure;
        QStringList copyTitles;
        std::size_t reloadOffers = 0;
        std::size_t closePrompts = 0;
        bool storedMine = false;
    };
    const auto run = [](bool longNote, bool fromAnotherCopy) {
        WorkspaceFixture fx;
        const QString body = longNote ? longBody(u'x').text : QString();
        auto state = startWith(fx, {sampleNote(fx, "a", "Alpha", 0, body), sampleNote(fx, "b", "Beta")});
        fx.dialogs.messages.clear();
        if (fromAnotherCopy) {
            runOtherCopy(fx, {"title", "b", "Theirs"});
        } else {
            damageStoreOf(fx);
        }
        state->selectNote("a");
        state->titleEdited("Mine");
        state->titleEdited("Mine again");
        state->waitForSaves();

        Outcome outcome;
        outcome.failure = state->lastSaveFailure();
        const QString copy = state->unsavedNotesCopy().value_or(QString());
        for (QString message : fx.dialogs.messages) {
            outcome.messages.append(message.replace(QDir::toNativeSeparators(copy), "<copy>"));
        }
        for (const Note& note : notesInCopy(copy, fx.clock)) {
            outcome.copyTitles.append(note.title);
        }
        fx.runFrame();
        outcome.reloadOffers = state->isReloadOffered() ? 1u : 0u;
        fx.dialogs.unsavedCloseAnswers = {UnsavedCloseAnswer::cancel};
        EXPECT_FALSE(state->confirmClose());
        outcome.closePrompts = fx.dialogs.unsavedClosePrompts.size();
        if (fromAnotherCopy) {
            outcome.storedMine = storedNote(fx, "a")->title != "Alpha";
        }
        return outcome;
    };
    for (const bool fromAnotherCopy : {true, false}) {
        SCOPED_TRACE(fromAnotherCopy ? "another copy" : "damaged file");
        const Outcome atOnce = run(false, fromAnotherCopy);
        const Outcome beside = run(true, fromAnotherCopy);
        EXPECT_EQ(beside.failure, fromAnotherCopy ? SaveFailure::anotherCopy : SaveFailure::damaged);
        ASSERT_EQ(beside.messages.size(), 1);
        EXPECT_TRUE(beside.messages[0].endsWith("<copy>")) << beside.messages[0].toStdString();
        EXPECT_EQ(beside.copyTitles, (QStringList{"Mine again", "Beta"}));
        EXPECT_EQ(beside.reloadOffers, fromAnotherCopy ? 1u : 0u);
        EXPECT_EQ(beside.closePrompts, 1u);
        EXPECT_FALSE(beside.storedMine);

        EXPECT_EQ(beside.messages, atOnce.messages);
        EXPECT_EQ(beside.failure, atOnce.failure);
        EXPECT_EQ(beside.copyTitles, atOnce.copyTitles);
        EXPECT_EQ(beside.reloadOffers, atOnce.reloadOffers);
        EXPECT_EQ(beside.closePrompts, atOnce.closePrompts);
    }
}

TEST_F(SaveFailureTest, KoreanTextsSayTheReasonAndTheConflictingCopy) {
    AppSettings settings = state->settings();
    settings.languageCode = QStringLiteral("ko");
    NotesHomePageStateTestAccess::settings(*state) = settings;
    // Has to come before the other copy writes, while saves from here are still accepted.
    NotesHomePageStateTestAccess::saveNotes(*state);
    fx.dialogs.messages.clear();
    otherCopy({"title", "b", "Theirs"});
    state->selectNote("b");
    state->titleEdited("Mine");
    ASSERT_EQ(fx.dialogs.messages.size(), 1);
    EXPECT_TRUE(fx.dialogs.messages[0].startsWith("다른 Notara 창에서 메모를 변경해서 저장할 수 없습니다. "
                                                  "저장하지 못한 메모를 복구용 사본에 보관했습니다: "));
    // Calls the reload directly, without the offer and its answer.
    EXPECT_TRUE(NotesHomePageStateTestAccess::reloadAndReapplyEdits(*state));
    // The conflicting copy is expected at the end, behind c as well. In the earlier test, where c
    // had been removed by the other process, it stood at index 2 of 4.
    EXPECT_EQ(state->notes().back().title, "Mine (충돌 사본)");
    EXPECT_EQ(fx.dialogs.messages.back(),
              "메모를 다시 불러와 이 창의 변경 내용을 적용하고 저장했습니다. 양쪽에서 함께 "
              "고친 메모 1개는 이 창의 내용을 충돌 사본으로 따로 보관했습니다.");
}

// Two copies start at the same moment: the other one saves what its loading changed between this
// copy's reading and its first save. Nothing was typed, so nothing may fail, be kept as a recovery
// copy, be asked about, or come back as a conflicting copy; and a row that loading did not change is
// written back byte for byte.
TEST(LoadRaceTest, AnotherCopySavingDuringTheLoadIsTakenInQuietly) {
    WorkspaceFixture fx;
    Note automatic = sampleNote(fx, "a", "New note");
    automatic.hasAutomaticTitle = true; // an older automatic title, which loading repairs
    Json plain = sampleNote(fx, "b", "Plain").toJson();
    plain["updatedAt"] = "2026-01-03T10:00:00.000000"; // six decimals, where this version writes three
    {
        AppSettings settings;
        settings.hasCompletedOnboarding = true;
        NoteStore(fx.appFolder()).save({automatic.toJson(), plain}, settings.toJson());
    }
    const std::string plainRow = rowText(fx, "b");
    ASSERT_NE(plainRow.find(".000000"), std::string::npos);

    // The other copy saves once this one has read the rows and is working out the titles.
    bool otherSaved = false;
    fx.seams.systemLocaleName = [&] {
        if (!otherSaved && QFileInfo::exists(fx.appFolder() + "/notara.sqlite3")) {
            otherSaved = true;
            runOtherCopy(fx, {"title", "a", "Named there"});
        }
        return fx.localeName;
    };
    auto state = fx.makeState();
    state->loadNotes();
    ASSERT_TRUE(otherSaved);
    EXPECT_TRUE(state->lastSaveSucceeded());
    EXPECT_TRUE(fx.dialogs.messages.isEmpty()) << fx.dialogs.messages.join("\n").toStdString();
    EXPECT_FALSE(state->isReloadOffered());
    EXPECT_FALSE(QDir(fx.appFolder() + "/recovery").exists());
    ASSERT_EQ(state->notes().size(), 2u);
    EXPECT_EQ(state->notes()[0].title, "Named there");
    EXPECT_EQ(rowText(fx, "b"), plainRow);
    EXPECT_TRUE(state->confirmClose());
    EXPECT_TRUE(fx.dialogs.unsavedClosePrompts.empty());

    // Later saves leave the untouched row alone too.
    state->selectNote("a");
    state->titleEdited("Named here");
    EXPECT_TRUE(state->lastSaveSucceeded());
    EXPECT_EQ(storedNote(fx, "a")->title, "Named here");
    EXPECT_EQ(rowText(fx, "b"), plainRow);
}

// The storage folder and its file cannot be written: the recovery copy goes to a folder of the
// user's own and says where, closing can keep it, and once the folder can be written again Save
// again opens the store afresh and saves.
TEST_F(SaveFailureTest, AReadOnlyFolderKeepsTheCopyElsewhereAndSavesAgainOnceWritable) {
    state.reset();
    ReadOnlyFolder readOnly(fx.appFolder());
    if (!readOnly.holds()) {
        GTEST_SKIP() << "the folder cannot be made read-only here";
    }
    // Opened while read-only, as after a start on a locked drive.
    state = fx.makeState();
    state->loadNotes();
    fx.dialogs.messages.clear();
    state->selectNote("a");
    state->titleEdited("Typed while read-only");
    EXPECT_EQ(state->lastSaveFailure(), SaveFailure::readOnly);
    ASSERT_TRUE(state->unsavedNotesCopy());
    const QString copy = *state->unsavedNotesCopy();
    EXPECT_TRUE(copy.startsWith(fx.dir.file("home/Notara/recovery/unsaved-"))) << copy.toStdString();
    EXPECT_EQ(titleOf(copyNotes(copy), "a"), "Typed while read-only");
    ASSERT_EQ(fx.dialogs.messages.size(), 1);
    EXPECT_TRUE(fx.dialogs.messages[0].endsWith(QDir::toNativeSeparators(copy)));

    // Control+S answers each time, with the reason.
    state->manualSave();
    state->manualSave();
    EXPECT_EQ(fx.dialogs.messages, QStringList(3, fx.dialogs.messages[0]));

    // Save again while still read-only fails and says so; keeping the copy closes.
    fx.dialogs.unsavedCloseAnswers = {UnsavedCloseAnswer::saveAgain, UnsavedCloseAnswer::keepRecoveryCopy};
    EXPECT_FALSE(state->confirmClose());
    EXPECT_TRUE(state->confirmClose());

    readOnly.release();
    state->titleEdited("Typed once writable");
    EXPECT_FALSE(state->lastSaveSucceeded()); // the connection opened read-only stays so...
    fx.dialogs.unsavedCloseAnswers = {UnsavedCloseAnswer::saveAgain};
    EXPECT_TRUE(state->confirmClose()); // ...until Save again opens the store afresh
    EXPECT_TRUE(state->lastSaveSucceeded());
    EXPECT_EQ(storedNote(fx, "a")->title, "Typed once writable");
    state->selectNote("b");
    state->titleEdited("And after it");
    EXPECT_TRUE(state->lastSaveSucceeded());
    EXPECT_EQ(storedNote(fx, "b")->title, "And after it");
}

// Every way the store is replaced or its rows rewritten, each followed by edits of notes whose rows
// were read straight at the load and never touched since: every save lands.
TEST(StoreReplacedTest, EverySaveWorksAfterAnyReplacement) {
    const std::vector<std::pair<const char*, std::function<bool(WorkspaceFixture&, NotesHomePageState&)>>>
        paths = {
            {"restore",
             [](WorkspaceFixture& fx, NotesHomePageState& state) {
                 const QString backup = fx.dir.file("backup.json");
                 fx.dialogs.pathAnswers = {backup, backup};
                 fx.dialogs.confirmAnswers = {true};
                 state.exportJsonBackup();
                 state.restoreJsonBackup();
                 return fx.dialogs.messages.endsWith(state.strings().restoreComplete());
             }},
            {"reload and apply",
             [](WorkspaceFixture& fx, NotesHomePageState& state) {
                 runOtherCopy(fx, {"title", "c", "Changed there"});
                 state.selectNote("a");
                 state.titleEdited("Refused");
                 state.acceptReloadOffer();
                 return state.lastSaveSucceeded();
             }},
            {"folder change",
             [](WorkspaceFixture& fx, NotesHomePageState& state) {
                 fx.dialogs.storageAnswers = {fx.dir.file("moved")};
                 state.openStorageSettings();
                 return state.storageDirectoryPath() == fx.dir.file("moved");
             }},
            {"reopen after read-only",
             [](WorkspaceFixture& fx, NotesHomePageState& state) {
                 {
                     ReadOnlyFolder readOnly(fx.appFolder());
                     if (!readOnly.holds()) {
                         return true; // nothing to show here; the other paths still count
                     }
                     state.selectNote("a");
                     state.titleEdited("Refused");
                 }
                 return NotesHomePageStateTestAccess::retrySave(state);
             }},
            {"earlier version put back",
             [](WorkspaceFixture&, NotesHomePageState& state) {
                 state.selectNote("c");
                 state.bodyController.setText("A change to take back");
                 state.bodyEdited();
                 state.selectNote("b"); // leaving the changed note keeps a version of it
                 const std::vector<VersionEntry> versions = state.versionsOf("c");
                 return !versions.empty() && state.restoreVersion(QString::fromStdString(versions.back().id));
             }},
        };
    for (const auto& [name, replace] : paths) {
        SCOPED_TRACE(name);
        WorkspaceFixture fx;
        auto state = startWith(fx, {sampleNote(fx, "a", "Alpha"), sampleNote(fx, "b", "Beta"),
                                    sampleNote(fx, "c", "Gamma"), sampleNote(fx, "d", "Delta")});
        ASSERT_TRUE(replace(fx, *state));
        for (const QString id : {"b", "a", "d"}) {
            state->selectNote(id);
            state->bodyController.setText("After " + QString::fromLatin1(name));
            state->bodyEdited();
            EXPECT_TRUE(state->lastSaveSucceeded()) << id.toStdString();
        }
        NoteStore stored(state->storageDirectoryPath());
        for (const Json& payload : stored.read()) {
            if (payload.at("id") != "c") {
                EXPECT_EQ(payload.at("body"), "After " + std::string(name)) << payload.at("id");
            }
        }
    }
}

} // namespace
} // namespace notara::test
