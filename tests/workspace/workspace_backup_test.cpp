/*
 * Runs export and restore flows of a workspace against real files and checks what the user is
 * told, what memory holds and what the database keeps. The dialogs are scripted: a test queues its
 * answers first, then starts the flow, then reads the recorded prompts and messages. A restore is
 * expected to read and check the file, ask for consent, write a recovery copy and then replace the
 * notes; the failure tests break this chain at different points. A test may open a second
 * workspace over the same folder, so earlier files and dialog records carry over unless cleared.
 */
#include "workspace_editing_support.h"
#include "workspace_fixture.h"

#include "storage/backup_files.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

namespace notara {
namespace {

using test::WorkspaceFixture;

// Falls in January 2025, local time, and varies by day and hour alone, so notes are easy to order:
// at(1, 11) is later than at(1, 9).
DateTime at(int day, int hour) {
    return DateTime::fromLocalFields({2025, 1, day, hour, 0, 0, 0});
}

// Creation and update time are equal, and the title is repeated in the body, so a change to the
// title text in an exported file hits both places.
Note note(const QString& id, const QString& title, int day, int hour) {
    return Note::make(id, title, QStringLiteral("Body of ") + title, QStringLiteral("Work"),
                      {QStringLiteral("a"), QStringLiteral("b")}, kDefaultLightNoteColor, at(day, hour),
                      at(day, hour));
}

// Works on its own copy, so the note passed in stays active. A set deletedAt is what puts a note
// in the trash.
Note trashed(Note record) {
    record.deletedAt = at(2, 1);
    return record;
}

// Gives the form in which a store takes and returns notes, so a list of notes can be compared
// directly with the rows read back or with the notes of a parsed backup.
std::vector<Json> payloadsOf(const std::vector<Note>& notes) {
    std::vector<Json> payloads;
    for (const Note& record : notes) {
        payloads.push_back(record.toJson());
    }
    return payloads;
}

// A file system of a few hundred kilobytes mounted on `folder` for the test's life, so that a
// write can run out of space. Only root can mount; elsewhere mounted() is false.
class SmallDisk {
public:
    explicit SmallDisk(const QString& folder) : folder_(folder) {
        // The mount point has to exist before mount runs.
        QDir().mkpath(folder);
        QProcess mount;
        mount.start(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=512k", "tmpfs", folder});
        // waitForFinished() is also false when the program could not be started, so a system
        // without mount ends up as not mounted rather than as an error.
        mounted_ =
            mount.waitForFinished() && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
    }
    ~SmallDisk() {
        if (mounted_) {
            // The lazy unmount detaches the folder even if a file in it is still open, as can
            // happen when a test ends early with its workspace alive.
            QProcess::execute(QStringLiteral("umount"), {"-l", folder_});
        }
    }
    bool mounted() const { return mounted_; }
    // Takes every byte left.
    void fill() const {
        QFile filler(folder_ + "/filler");
        // Unbuffered, so a write that no longer fits shows in its result at once instead of
        // waiting in QFile's buffer.
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            return;
        }
        const QByteArray block(4096, 'x');
        // Ends at the first block that is written short or not at all; the filler stays behind and
        // keeps the space taken.
        while (filler.write(block) == block.size()) {
        }
    }

private:
    QString folder_;
    bool mounted_ = false;
};

class BackupFlowTest : public ::testing::Test {
protected:
    // A workspace whose store and memory hold `notes` and `settings`, as after loading.
    void open(std::vector<Note> notes, AppSettings settings = {}) {
        // A second call in the same test replaces the workspace but keeps the fixture, so exported
        // files, dialog records and the clock carry over.
        state = fx.makeState();
        NotesHomePageStateTestAccess::storageDirectoryPath(*state) = folder();
        NotesHomePageStateTestAccess::openStore(*state, folder());
        // Saving has to come before the two moves below, which leave `notes` and `settings`
        // without their contents.
        NotesHomePageStateTestAccess::withStore(
            *state, [&](NoteStore& store) { store.save(payloadsOf(notes), settings.toJson()); });
        NotesHomePageStateTestAccess::adoptNotes(*state, std::move(notes));
        NotesHomePageStateTestAccess::settings(*state) = std::move(settings);
    }

    // A storage folder of the user's choice, apart from the application folder with the side files.
    QString folder() const { return fx.dir.file("storage"); }
    QString databasePath() const { return folder() + "/notara.sqlite3"; }

    // What another instance would read from the database right now.
    std::pair<std::vector<Json>, std::optional<Json>> stored() const {
        // Reads through a store of its own, so the result comes from the disk and not from
        // anything the workspace under test holds in memory.
        NoteStore reader(folder());
        return {reader.read(), reader.readSettings()};
    }

    QByteArray fileBytes(const QString& path) const {
        QFile file(path);
        // A file that is missing or cannot be opened looks the same as an empty one here, so tests
        // that depend on its existence check the contents or the folder as well.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void exportTo(const QString& path) {
        // The answer must be queued before the flow starts, since the flow asks for the path while
        // exportJsonBackup() runs.
        fx.dialogs.pathAnswers.push_back(path);
        state->exportJsonBackup();
    }

    // `consent` answers the confirmation; none when the file must be refused before it.
    void restoreFrom(const QString& path, std::optional<bool> consent = true) {
        fx.dialogs.pathAnswers.push_back(path);
        if (consent) {
            fx.dialogs.confirmAnswers.push_back(*consent);
        }
        state->restoreJsonBackup();
        // An answer left in the queue means the flow ended before its question. With no consent
        // given nothing is queued and this holds trivially, so those tests check `confirms`
        // themselves.
        EXPECT_TRUE(fx.dialogs.confirmAnswers.empty()) << "the confirmation was not asked";
    }

    // Gives an empty list when the folder does not exist, and otherwise sorts by name, which the
    // tests with two copies rely on.
    QStringList recoveryCopies() const { return QDir(folder() + "/recovery").entryList(QDir::Files); }

    WorkspaceFixture fx;
    std::unique_ptr<NotesHomePageState> state;
    // Two active notes and one in the trash, all in the folder Work. Of the active ones "3" is the
    // newer, so it is the note expected to be selected after a restore.
    const std::vector<Note> sample = {note("1", "First", 1, 9), trashed(note("2", "Gone", 1, 8)),
                                      note("3", "Newest", 1, 11)};
};

TEST_F(BackupFlowTest, ExportWritesAnIndentedBackupBelowHome) {
    AppSettings settings;
    settings.languageCode = QStringLiteral("ko");
    settings.fontSize = 20;
    open(sample, settings);
    // The blanks around the path and the leading ~ both have to be resolved, because the file is
    // looked up below as home/backups/notes.json.
    exportTo(QStringLiteral("  ~/backups/notes.json \t"));

    ASSERT_EQ(fx.dialogs.pathPrompts.size(), 1u);
    const PathPromptRequest& prompt = fx.dialogs.pathPrompts[0];
    const AppStrings texts = state->strings();
    EXPECT_EQ(prompt.title, texts.exportJson());
    EXPECT_EQ(prompt.fieldLabel, texts.exportJsonPath());
    EXPECT_EQ(prompt.help, texts.choosePathHelp() + u' ' + texts.backupLeavesOutHistory());
    EXPECT_EQ(prompt.confirmLabel, texts.save());
    EXPECT_EQ(prompt.initialPath, folder() + "/Notara-20250102-030405.json");

    const QByteArray written = fileBytes(fx.dir.file("home/backups/notes.json"));
    // The line break and two blanks after the brace show the indented form; a compact document
    // would start with the key directly.
    EXPECT_TRUE(written.startsWith("{\n  \"app\": ")) << written.left(40).toStdString();
    const NotaraBackup backup = NotaraBackup::parse(written.toStdString());
    // The trashed note is part of the export too: all three notes of the sample are expected, in
    // their order.
    EXPECT_EQ(backup.notes, Json(payloadsOf(sample)));
    ASSERT_TRUE(backup.settings.has_value());
    EXPECT_EQ(AppSettings::fromJson(*backup.settings), settings);
    EXPECT_EQ(fx.dialogs.messages, QStringList{texts.backupSaved()});
}

TEST_F(BackupFlowTest, ABackupThatCannotBeBuiltIsNotCalledSaved) {
    open(sample);
    // A note that no backup may hold: the document cannot be made, nothing is written.
    NotesHomePageStateTestAccess::editNote(*state, 0, [](Note& n) { n.checklistItems = {ChecklistItem{}}; });
    exportTo(fx.dir.file("broken.json"));
    EXPECT_EQ(fx.dialogs.messages, QStringList{state->strings().backupFailed()});
    EXPECT_FALSE(fx.dir.exists("broken.json"));
}

TEST_F(BackupFlowTest, ExportReplacesAnExistingFileCompletely) {
    open(sample);
    const QString target = fx.dir.file("out/backup.json");
    // One MiB, far longer than the backup of three notes. Writing over it without cutting the rest
    // off would leave a long run of x behind, which the check for 100 of them finds.
    fx.dir.writeFile("out/backup.json", QByteArray(1 << 20, 'x'));
    exportTo(target);
    const QByteArray written = fileBytes(target);
    EXPECT_FALSE(written.contains(QByteArray(100, 'x')));
    EXPECT_NO_THROW(NotaraBackup::parse(written.toStdString()));
    EXPECT_EQ(fx.dialogs.messages, QStringList{state->strings().backupSaved()});
}

TEST_F(BackupFlowTest, CancelledOrBlankPathsEndSilently) {
    open(sample);
    // No answer stands for a cancelled prompt; the empty and the blank text count as the same
    // thing. Both flows have to stop there, without a message or a question.
    for (const std::optional<QString>& answer :
         {std::optional<QString>(), std::optional<QString>(""), std::optional<QString>("   \t ")}) {
        fx.dialogs.pathAnswers.push_back(answer);
        state->exportJsonBackup();
        fx.dialogs.pathAnswers.push_back(answer);
        state->restoreJsonBackup();
    }
    EXPECT_TRUE(fx.dialogs.messages.isEmpty());
    EXPECT_TRUE(fx.dialogs.confirms.empty());
    EXPECT_FALSE(QDir(folder() + "/recovery").exists());
}

TEST_F(BackupFlowTest, RefusesToOverwriteTheApplicationsOwnFiles) {
    open(sample);
    // The names differ from the real files in letter case or by a "/./" step, so comparing the
    // path as plain text would miss them. Journals and files that do not exist yet are refused as
    // well.
    QStringList targets = {
        folder() + "/NOTARA.SQLITE3",         folder() + "/./notara.sqlite3",
        folder() + "/notara.sqlite3-journal", folder() + "/Vindra_Notes_Data.json",
        folder() + "/history.sqlite3",        folder() + "/History.sqlite3-journal",
        fx.appFolder() + "/settings.json",    fx.appFolder() + "/STORAGE_LOCATION.JSON",
    };
#ifndef Q_OS_WIN
    // On Windows QFile::link makes a .lnk shortcut, a file of its own: writing over it leaves the
    // database alone.
    QFile::link(databasePath(), fx.dir.file("link-to-db.json"));
    // The link has a harmless name of its own, so it is refused only if the export looks at the
    // file the link leads to.
    targets.append(fx.dir.file("link-to-db.json"));
#endif
    const QByteArray database = fileBytes(databasePath());
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        fx.dialogs.messages.clear();
        exportTo(target);
        EXPECT_EQ(fx.dialogs.messages, QStringList{state->strings().backupFailed()});
    }
    // Compares the raw bytes, since a database that was overwritten and then written anew could
    // still hold the same notes.
    EXPECT_EQ(fileBytes(databasePath()), database);
    // The exact list also shows that no refused export left a file behind, such as one under the
    // upper-case name on a file system that tells the cases apart.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList({"history.sqlite3", "notara.sqlite3"}));
    EXPECT_TRUE(QDir(fx.appFolder()).entryList(QDir::Files).isEmpty());
}

TEST_F(BackupFlowTest, AnUnwritableTargetReportsFailure) {
    open(sample);
    // A plain file in the place of a parent folder makes the path impossible for root too, which a
    // test based on permissions would not.
    fx.dir.writeFile("plain-file", "data");
    exportTo(fx.dir.file("plain-file/backup.json"));
    EXPECT_EQ(fx.dialogs.messages, QStringList{state->strings().backupFailed()});
}

TEST_F(BackupFlowTest, RestoringAnExportGivesBackTheSameWorkspace) {
    AppSettings original;
    original.languageCode = QStringLiteral("ko");
    original.lastNotifiedVersion = QStringLiteral("1.3.0");
    open(sample, original);
    const QString target = fx.dir.file("backup.json");
    exportTo(target);

    // Another workspace with other notes and settings takes the backup in.
    const std::vector<Note> before = {note("9", "Other", 3, 5)};
    // The new workspace has default settings, so its language differs from the Korean one the
    // export was made in.
    open(before);
    // Trash view and failed save are set up front, so the checks below show that the restore
    // itself changed them and did not merely find them right.
    NotesHomePageStateTestAccess::setShowingTrash(*state, true);
    NotesHomePageStateTestAccess::setLastSaveSucceeded(*state, false);
    state->setSelectedFolder(QStringLiteral("Work"));
    fx.dialogs.messages.clear();
    int replaced = 0;
    QObject::connect(state.get(), &NotesHomePageState::notesReplaced, [&] { ++replaced; });
    // Taken before the restore, because afterwards state->strings() speaks the restored language.
    const AppStrings englishTexts = state->strings();
    restoreFrom(target);

    // Index 0 is the prompt of the export above, index 1 that of the restore.
    ASSERT_EQ(fx.dialogs.pathPrompts.size(), 2u);
    const PathPromptRequest& prompt = fx.dialogs.pathPrompts[1];
    EXPECT_EQ(prompt.title, englishTexts.restoreJson());
    EXPECT_EQ(prompt.fieldLabel, englishTexts.restoreJsonPath());
    // A restore creates nothing, so its help line does not promise folders.
    EXPECT_EQ(prompt.help, englishTexts.restorePathHelp() + u' ' + englishTexts.backupLeavesOutHistory());
    EXPECT_EQ(prompt.confirmLabel, englishTexts.restore());
    EXPECT_EQ(prompt.initialPath, folder() + "/Notara-20250102-030405.json");
    ASSERT_EQ(fx.dialogs.confirms.size(), 1u);
    const ConfirmRequest& question = fx.dialogs.confirms[0];
    EXPECT_EQ(question.title, englishTexts.restoreConfirmTitle());
    EXPECT_EQ(question.body, englishTexts.restoreConfirmBody());
    EXPECT_EQ(question.cancelLabel, englishTexts.cancel());
    EXPECT_EQ(question.confirmLabel, englishTexts.restore());
    EXPECT_EQ(question.confirmIcon, ConfirmRequest::Icon::restore);
    // The export was written and read back, the file read and checked, and the notes restored,
    // while the window showed how far each had come.
    ASSERT_EQ(fx.dialogs.progressRequests.size(), 3u);
    const ProgressRequest& exporting = fx.dialogs.progressRequests[0];
    const AppStrings koreanTexts(QStringLiteral("ko")); // the language the export ran in
    EXPECT_EQ(exporting.title, koreanTexts.exportJson());
    EXPECT_EQ(exporting.stageTexts,
              (std::vector<QString>{koreanTexts.writingBackup(), koreanTexts.checkingBackup()}));
    const ProgressRequest& progress = fx.dialogs.progressRequests[1];
    EXPECT_EQ(progress.title, englishTexts.restoreJson());
    EXPECT_EQ(progress.stageTexts,
              (std::vector<QString>{englishTexts.readingBackup(), englishTexts.checkingBackup()}));
    EXPECT_EQ(progress.cancelLabel, englishTexts.cancel());
    EXPECT_EQ(fx.dialogs.progressRequests[2].stageTexts, std::vector<QString>{englishTexts.restoringNotes()});
    // What the file holds, told before anything is replaced: two notes and one in the trash.
    ASSERT_EQ(question.details.size(), 3u);
    EXPECT_EQ(question.details[0].label, englishTexts.backupCreatedAt());
    // The clock has not moved since the export, so the creation time in the file equals the
    // present time.
    EXPECT_EQ(question.details[0].time, fx.clock.now().toLocal());
    EXPECT_EQ(question.details[1].label, englishTexts.backupActiveNotes());
    EXPECT_EQ(question.details[1].value, "2");
    EXPECT_EQ(question.details[2].label, englishTexts.backupTrashedNotes());
    EXPECT_EQ(question.details[2].value, "1");

    EXPECT_EQ(state->notes(), sample);
    EXPECT_EQ(state->settings(), original);
    EXPECT_TRUE(state->lastSaveSucceeded());
    EXPECT_FALSE(state->isShowingTrash());
    // Of the restored notes "2" is in the trash, and "3" from 11 o'clock is newer than "1" from 9
    // o'clock.
    EXPECT_EQ(state->selectedNoteId(), QStringLiteral("3"));
    // The chosen folder survives, and the restored notes lie in Work as well.
    EXPECT_EQ(state->selectedFolder(), QStringLiteral("Work"));
    // Listeners hear of the replacement once for the whole restore, not once for each note.
    EXPECT_EQ(replaced, 1);
    // The message is in the language the flow started in, not the restored one.
    EXPECT_EQ(fx.dialogs.messages, QStringList{englishTexts.restoreComplete()});

    // Memory was checked above; this checks that the same notes and settings reached the database.
    const auto [rows, settingsRow] = stored();
    EXPECT_EQ(rows, payloadsOf(sample));
    ASSERT_TRUE(settingsRow.has_value());
    EXPECT_EQ(AppSettings::fromJson(*settingsRow), original);

    // The state before the restore was kept, indented like an export.
    const QStringList copies = recoveryCopies();
    ASSERT_EQ(copies, QStringList{"before-restore-" + microsecondIdentifier(fx.clock.now()) + ".json"});
    const QByteArray copy = fileBytes(folder() + "/recovery/" + copies[0]);
    EXPECT_TRUE(copy.startsWith("{\n  \"app\": "));
    const NotaraBackup saved = NotaraBackup::parse(copy.toStdString());
    EXPECT_EQ(saved.notes, Json(payloadsOf(before)));
    // The copy holds the defaults of the second workspace, so it was taken before the Korean
    // settings came in.
    EXPECT_EQ(AppSettings::fromJson(saved.settings.value()), AppSettings());
}

TEST_F(BackupFlowTest, ALegacyListKeepsTheCurrentSettings) {
    AppSettings current;
    current.fontSize = 22;
    open({note("9", "Other", 3, 5)}, current);
    const std::vector<Note> legacy = {note("1", "Old", 1, 1)};
    // A bare array of notes without the surrounding object, so the file carries neither settings
    // nor a creation time.
    fx.dir.writeFile("legacy.json", QByteArray::fromStdString(Json(payloadsOf(legacy)).dump()));
    restoreFrom(fx.dir.file("legacy.json"));

    EXPECT_EQ(fx.dialogs.messages, QStringList{state->strings().restoreComplete()});
    // A bare list does not say when it was made.
    ASSERT_EQ(fx.dialogs.confirms.size(), 1u);
    EXPECT_EQ(fx.dialogs.confirms[0].details[0].time, std::nullopt);
    EXPECT_EQ(fx.dialogs.confirms[0].details[0].value, "Unknown");
    EXPECT_EQ(fx.dialogs.confirms[0].details[1].value, "1");
    EXPECT_EQ(state->notes(), legacy);
    // The font size of 22 has to stay both here and in the database; falling back to the defaults
    // would lose it.
    EXPECT_EQ(state->settings(), current);
    EXPECT_EQ(AppSettings::fromJson(stored().second.value()), current);
}

TEST_F(BackupFlowTest, ABadBackupChangesNothing) {
    open(sample);
    const QString good = fx.dir.file("good.json");
    exportTo(good);
    QByteArray tampered = fileBytes(good);
    // Swaps one letter in the title and the body. The file is still well-formed JSON with
    // plausible notes, so it can only be refused by comparing its contents with something the
    // export recorded.
    tampered.replace("Newest", "Nevest");
    fx.dir.writeFile("tampered.json", tampered);
    fx.dir.writeFile("not-json.json", "{\"app\": ");
    // The byte E9 followed by a quote is no valid UTF-8 sequence, while the rest of the text is
    // proper JSON.
    fx.dir.writeFile("not-utf8.json", "[{\"id\":\"1\",\"body\":\"caf\xe9\"}]");
    fx.dir.writeFile("other-app.json", R"({"app":"Other","formatVersion":2,"notes":[]})");
    fx.dir.writeFile("invalid-note.json", R"([{"id":"","body":5}])");
    fx.dir.writeFile("empty.json", "");

    const auto databaseBefore = stored();
    // The list ends with paths that name no file: one that does not exist, a folder and the
    // suggested export name.
    const QString paths[] = {
        fx.dir.file("tampered.json"),
        fx.dir.file("not-json.json"),
        fx.dir.file("not-utf8.json"),
        fx.dir.file("other-app.json"),
        fx.dir.file("invalid-note.json"),
        fx.dir.file("empty.json"),
        fx.dir.file("missing.json"),
        fx.dir.path(),
        // The suggested name, confirmed unchanged, normally names no file.
        NotesHomePageStateTestAccess::defaultExportPath(*state, QStringLiteral("json")),
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        // Cleared in each pass, so that one message and no question are checked for this path
        // alone, and the message of the export above does not count.
        fx.dialogs.messages.clear();
        fx.dialogs.confirms.clear();
        // Refused before the question: the user is never asked about a file that cannot be restored.
        restoreFrom(path, std::nullopt);
        EXPECT_TRUE(fx.dialogs.confirms.empty());
        EXPECT_EQ(fx.dialogs.messages, QStringList{state->strings().restoreFailed()});
    }
    EXPECT_EQ(state->notes(), sample);
    EXPECT_EQ(stored(), databaseBefore);
    // No recovery copy may appear either, as no restore came as far as replacing anything.
    EXPECT_FALSE(QDir(folder() + "/recovery").exists());
}

TEST_F(BackupFlowTest, RefusedConfirmationOrMissingStoreChangesNothing) {
    open(sample);
    const QString backup = fx.dir.file("backup.json");
    exportTo(backup);
    fx.dialogs.messages.clear();

    // A refusal is the user's own choice, so it ends without any message, unlike a failure.
    restoreFrom(backup, false);
    EXPECT_TRUE(fx.dialogs.messages.isEmpty());

    // Without a store the file can still be read and the question is still asked, as restoreFrom()
    // checks; the failure comes after consent and before a recovery copy is made.
    NotesHomePageStateTestAccess::closeStore(*state);
    restoreFrom(backup);
    EXPECT_EQ(fx.dialogs.messages, QStringList{state->strings().restoreFailed()});
    EXPECT_EQ(state->notes(), sample);
    EXPECT_FALSE(QDir(folder() + "/recovery").exists());
}

TEST_F(BackupFlowTest, WhenTheRecoveryCopyCannotBeWrittenTheDatabaseIsUntouched) {
    open(sample);
    const QString backup = fx.dir.file("backup.json");
    exportTo(backup);
    open({note("9", "Other", 3, 5)});
    // A plain file takes the name of the recovery folder, so the folder cannot be created and the
    // copy has nowhere to go.
    fx.dir.writeFile("storage/recovery", "not a folder");
    const auto databaseBefore = stored();
    fx.dialogs.messages.clear();

    restoreFrom(backup);
    EXPECT_EQ(fx.dialogs.messages, QStringList{state->strings().restoreFailed()});
    EXPECT_EQ(stored(), databaseBefore);
    // Still the one note of the second workspace; the backup would have brought three.
    EXPECT_EQ(state->notes().size(), 1u);
}

TEST_F(BackupFlowTest, ARefusedDatabaseWriteKeepsTheWorkspaceAndTheRecoveryCopy) {
    open(sample);
    const QString backup = fx.dir.file("backup.json");
    exportTo(backup);
    const std::vector<Note> mine = {note("9", "Mine", 3, 5)};
    open(mine);
    // Another instance on the same folder saves after this one last wrote.
    const std::vector<Note> theirs = {note("7", "Theirs", 3, 6)};
    // The rows now differ from what the open workspace last wrote, so its store must refuse to
    // replace them rather than lose the other instance's note.
    NoteStore(folder()).save(payloadsOf(theirs), AppSettings().toJson());
    NotesHomePageStateTestAccess::setShowingTrash(*state, true);
    fx.dialogs.messages.clear();

    restoreFrom(backup);
    EXPECT_EQ(fx.dialogs.messages, QStringList{state->strings().restoreFailed()});
    EXPECT_EQ(state->notes(), mine);
    // Had the view been reset before the database accepted the notes, the trash would no longer be
    // showing.
    EXPECT_TRUE(state->isShowingTrash());
    EXPECT_EQ(stored().first, payloadsOf(theirs));
    // The copy is written ahead of the database, so it exists although the restore failed, and it
    // stays.
    EXPECT_EQ(recoveryCopies().size(), 1);
}

TEST_F(BackupFlowTest, ABackupOfTrashedNotesOnlyLeavesNothingSelected) {
    open({trashed(note("1", "Gone", 1, 1))});
    const QString backup = fx.dir.file("backup.json");
    exportTo(backup);
    open(sample);
    // Starts from a selected note that the backup does not hold, so an old selection that is kept
    // by mistake would show.
    state->selectNote(QStringLiteral("3"));
    NotesHomePageStateTestAccess::setShowingTrash(*state, true);

    restoreFrom(backup);
    EXPECT_EQ(state->notes().size(), 1u);
    EXPECT_EQ(state->selectedNoteId(), std::nullopt);
    // The trash view is left even though each restored note is in the trash.
    EXPECT_FALSE(state->isShowingTrash());
}

TEST_F(BackupFlowTest, EveryRestoreKeepsItsOwnRecoveryCopy) {
    open(sample);
    const QString backup = fx.dir.file("backup.json");
    exportTo(backup);
    restoreFrom(backup);
    // A single microsecond is enough for another file name, because the name is made from the
    // clock's microseconds.
    fx.clock.advanceMicroseconds(1);
    restoreFrom(backup);
    EXPECT_EQ(recoveryCopies().size(), 2);
    // Counts this one message, since the list also holds the one of the export.
    EXPECT_EQ(fx.dialogs.messages.count(state->strings().restoreComplete()), 2);
}

// A clock that stands still gives both restores the same time; the second copy takes the next
// free name instead of replacing the first.
TEST_F(BackupFlowTest, ASecondRestoreInTheSameMicrosecondKeepsTheFirstCopy) {
    open(sample);
    const QString backup = fx.dir.file("backup.json");
    exportTo(backup);
    restoreFrom(backup);
    const QString stamp = microsecondIdentifier(fx.clock.now());
    const QString firstName = "before-restore-" + stamp + ".json";
    ASSERT_EQ(recoveryCopies(), QStringList{firstName});
    const QByteArray firstCopy = fileBytes(folder() + "/recovery/" + firstName);

    restoreFrom(backup);
    const QString nextName =
        "before-restore-" + QString::number(fx.clock.now().microsecondsSinceEpoch() + 1) + ".json";
    EXPECT_EQ(recoveryCopies(), (QStringList{firstName, nextName}));
    // Comparing the bytes shows that the first copy was left as it was, which its name alone would
    // not prove.
    EXPECT_EQ(fileBytes(folder() + "/recovery/" + firstName), firstCopy);
}

TEST_F(BackupFlowTest, TheRestorePromptOffersTheNewestBackupInTheStorageFolder) {
    open(sample);
    const auto prompted = [&] {
        // Without an answer the prompt is cancelled, so each call only records which path was
        // offered and restores nothing.
        fx.dialogs.pathAnswers.push_back(std::nullopt);
        state->restoreJsonBackup();
        return fx.dialogs.pathPrompts.back().initialPath;
    };
    // Nothing to offer yet: the export's fresh name.
    EXPECT_EQ(prompted(), folder() + "/Notara-20250102-030405.json");

    const auto writeAged = [&](const QString& name, int hoursAgo) {
        fx.dir.writeFile("storage/" + name, "[]");
        QFile file(folder() + "/" + name);
        // A failed ASSERT leaves just this lambda, not the whole test; the file would then keep
        // its present time.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Uses the real time instead of the fixture's clock, because files written later in the
        // test get their times from the file system.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600 * hoursAgo),
                                     QFileDevice::FileModificationTime));
    };
    // Changed 48, 24 and 36 hours ago, so the middle file is the newest of the three and the one
    // to be offered.
    writeAged("Notara-20240101-000000.json", 48);
    writeAged("Notara-20240301-000000.json", 24);
    writeAged("Notara-20230101-000000.json", 36);
    // Newer, but not a backup of the export's naming, or not a file.
    writeAged("notes.json", 1);
    writeAged("Notara-20250101-000000.txt", 1);
    // A folder with a fitting name and a fresh time shows that being a regular file matters too.
    QDir(folder()).mkdir("Notara-20990101-000000.json");
    EXPECT_EQ(prompted(), folder() + "/Notara-20240301-000000.json");

    // An export with the offered name is the newest backup from then on.
    exportTo(NotesHomePageStateTestAccess::defaultExportPath(*state, QStringLiteral("json")));
    // The export was written just now and the other candidates are at least 24 hours old, so it
    // takes their place.
    EXPECT_EQ(prompted(), folder() + "/Notara-20250102-030405.json");
    EXPECT_EQ(fx.dialogs.messages, QStringList{state->strings().backupSaved()});
}

TEST_F(BackupFlowTest, OnlyARegularFileOfBoundedSizeIsRead) {
    open(sample);
    {
        QFile huge(fx.dir.file("huge.json"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        // One byte over the limit. The file gets its size without its contents being written, and
        // the enclosing block closes it before the restore looks at it.
        ASSERT_TRUE(huge.resize(kMaxBackupFileBytes + 1));
    }
    std::vector<std::pair<QString, QString>> cases = {
        {fx.dir.file("huge.json"), state->strings().restoreTooLarge(256)},
        {fx.dir.path(), state->strings().restoreFailed()},
    };
#if defined(Q_OS_UNIX)
    // Opening a pipe for reading waits for a writer, and here none ever comes. The kind of file
    // must be known before it is opened, or the restore would hang.
    ASSERT_EQ(mkfifo(fx.dir.file("pipe.json").toLocal8Bit().constData(), 0600), 0);
    cases.emplace_back(fx.dir.file("pipe.json"), state->strings().restoreFailed());
#endif
    const auto databaseBefore = stored();
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path.toStdString());
        fx.dialogs.messages.clear();
        restoreFrom(path, std::nullopt);
        EXPECT_EQ(fx.dialogs.messages, QStringList{message});
    }
    EXPECT_TRUE(fx.dialogs.confirms.empty());
    EXPECT_EQ(state->notes(), sample);
    EXPECT_EQ(stored(), databaseBefore);
    EXPECT_FALSE(QDir(folder() + "/recovery").exists());
}

TEST_F(BackupFlowTest, StoppingTheReadEndsTheRestoreSilently) {
    open(sample);
    const QString backup = fx.dir.file("backup.json");
    exportTo(backup);
    open({note("9", "Other", 3, 5)});
    fx.dialogs.messages.clear();
    const auto databaseBefore = stored();

    // Drops the request recorded by the export, so the count below covers the restore alone.
    fx.dialogs.progressRequests.clear();
    // Answers the progress window as if the user had pressed Cancel while the file was being read.
    fx.dialogs.progressAnswers.push_back(false);
    restoreFrom(backup, std::nullopt);
    // Only the reading was shown; the step that restores the notes was never reached.
    EXPECT_EQ(fx.dialogs.progressRequests.size(), 1u);
    EXPECT_TRUE(fx.dialogs.confirms.empty());
    EXPECT_TRUE(fx.dialogs.messages.isEmpty());
    EXPECT_EQ(state->notes().size(), 1u);
    EXPECT_EQ(stored(), databaseBefore);
    EXPECT_FALSE(QDir(folder() + "/recovery").exists());
}

// The notes a load reads straight from their rows are the usual content of a backup made right
// after starting. Restoring one rewrites those rows, and the edits after it must still be saved.
TEST_F(BackupFlowTest, EditsAfterRestoringAFreshExportAreSaved) {
    // Unlike open(), this goes through loadNotes(), so the notes in memory come from the rows of
    // the database and not from the test.
    state = test::startWith(fx, sample);
    ASSERT_TRUE(state->lastSaveSucceeded());
    const QString backup = fx.dir.file("backup.json");
    exportTo(backup);
    restoreFrom(backup);
    ASSERT_EQ(fx.dialogs.messages.back(), state->strings().restoreComplete());

    // The two active notes; "2" lies in the trash.
    for (const char* id : {"3", "1"}) {
        state->selectNote(QString::fromLatin1(id));
        state->titleEdited(QStringLiteral("Edited ") + id);
        EXPECT_TRUE(state->lastSaveSucceeded()) << id;
        EXPECT_EQ(test::storedNote(fx, id)->title, QStringLiteral("Edited ") + id);
    }

    // A fresh workspace over the same folder shows whether the edits are really in the database
    // and not just in memory.
    state->dispose();
    state = fx.makeState();
    state->loadNotes();
    ASSERT_FALSE(state->loadError().has_value());
    EXPECT_EQ(state->notes().size(), sample.size());
    for (const char* id : {"3", "1"}) {
        const Note* note = state->notes().find(QString::fromLatin1(id));
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->title, QStringLiteral("Edited ") + id);
    }
    state->selectNote(QStringLiteral("3"));
    // Editing once more covers saving on top of rows that were written by the restore and then
    // loaded again.
    state->titleEdited(QStringLiteral("After restart"));
    EXPECT_TRUE(state->lastSaveSucceeded());
    EXPECT_EQ(test::storedNote(fx, "3")->title, QStringLiteral("After restart"));
}

// A restore that cannot write for lack of space says so, as a failed save does.
TEST_F(BackupFlowTest, ARestoreThatRunsOutOfSpaceSaysWhy) {
    // Mounted before open(), so that the database is created on the small disk. The backup lies
    // outside the mount and stays readable when that disk is full.
    SmallDisk disk(folder());
    if (!disk.mounted()) {
        GTEST_SKIP() << "no small file system can be mounted here";
    }
    open({note("a", "Alpha", 1, 9), note("b", "Beta", 1, 10)});
    const QString backup = fx.dir.file("backup.json");
    exportTo(backup);
    disk.fill();
    restoreFrom(backup);
    EXPECT_EQ(fx.dialogs.messages.back(), "Could not restore backup: the disk is full.");
    // The failed restore must leave the two old notes readable even while no space is left.
    EXPECT_EQ(stored().first.size(), 2u);
    // The workspace has to let go of its files before `disk` unmounts them. As a local variable
    // `disk` is destroyed ahead of the fixture's members, so without this line the state would
    // outlive the mount.
    state.reset();
}

} // namespace
} // namespace notara
