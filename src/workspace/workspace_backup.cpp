// The JSON backup and restore flows and the shared path prompt.
#include "workspace/notes_home_page_state.h"

#include "model/compact_json.h"
#include "model/errors.h"
#include "storage/atomic_file.h"
#include "storage/backup_files.h"
#include "workspace/background_task.h"
#include "workspace/version_keeper.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <unordered_map>

namespace notara {

namespace {

// How a path is compared with the application's own files: the real path when the file exists
// (so links and "." segments lead to what is really written), otherwise the absolute path as
// typed. Lower-cased, because the file systems the program is made for ignore letter case.
QString canonical(const QString& path) {
    const QFileInfo info(path);
    if (info.exists()) {
        const QString real = info.canonicalFilePath();
        if (!real.isEmpty()) {
            return real.toLower();
        }
    }
    const QString absolute = QDir::isRelativePath(path) ? QDir::currentPath() + u'/' + path : path;
    return absolute.toLower();
}

// The stages of a JSON export, as its progress shows them: writing, then reading back.
constexpr int kExportChecking = 1;

std::string indentedJson(const Json& document) {
    return document.dump(2);
}

} // namespace

std::optional<QString> NotesHomePageState::askFilePath(const QString& confirmLabel,
                                                       const QString& initialPath, const QString& fieldLabel,
                                                       const QString& title,
                                                       const std::optional<QString>& help) {
    PathPromptRequest request;
    request.title = title;
    request.fieldLabel = fieldLabel;
    request.help = help ? *help : strings().choosePathHelp();
    request.confirmLabel = confirmLabel;
    request.initialPath = initialPath;
    request.cancelLabel = strings().cancel();
    return dialogs_.askFilePath(request);
}

QString NotesHomePageState::defaultExportPath(const QString& extension) const {
    return storageDirectoryPath_ + QStringLiteral("/Notara-") + fileTimestamp() + u'.' + extension;
}

QString NotesHomePageState::fileTimestamp() const {
    const DateTime::Fields now = clock().now().toLocal().fields();
    return QString::asprintf("%d%02d%02d-%02d%02d%02d", now.year, now.month, now.day, now.hour, now.minute,
                             now.second);
}

QString NotesHomePageState::exportTarget(const QString& path) const {
    const QString target = location_.expandUserPath(path.trimmed());
    const std::array<QString, 7> protectedFiles = {
        storageDirectoryPath_ + u'/' + QLatin1String(NoteStore::kDatabaseFileName),
        storageDirectoryPath_ + u'/' + QLatin1String(NoteStore::kDatabaseFileName) +
            QStringLiteral("-journal"),
        storageDirectoryPath_ + u'/' + QLatin1String(kHistoryFileName),
        storageDirectoryPath_ + u'/' + QLatin1String(kHistoryFileName) + QStringLiteral("-journal"),
        storageDirectoryPath_ + u'/' + QLatin1String(NoteStore::kLegacyFileName),
        location_.settingsFile(),
        location_.configFile(),
    };
    const QString targetForm = canonical(target);
    for (const QString& file : protectedFiles) {
        if (canonical(file) == targetForm) {
            throw FileSystemError("Cannot overwrite application storage.", QString());
        }
    }
    return target;
}

Json NotesHomePageState::backupPayload() const {
    Json payloads = Json::array();
    for (const Note& note : notes_) {
        payloads.push_back(note.toJson());
    }
    return createBackup(std::move(payloads), settings_.toJson(), clock());
}

namespace {

Json backupOf(const std::vector<Note>& notes, const Json& settings, const Clock& clock,
              TaskProgress& progress) {
    std::vector<Json> payloads = NoteSaver::payloadsOf(notes, progress);
    return createBackup(Json(std::move(payloads)), settings, clock);
}

} // namespace

void NotesHomePageState::writeRecoveryCopy(const QString& path, const std::vector<Note>& notes,
                                           const Json& settings, const Clock& clock, TaskProgress& progress) {
    writeAtomicText(path, std::string_view(indentedJson(backupOf(notes, settings, clock, progress))), clock);
}

void NotesHomePageState::exportJsonBackup() {
    const AppStrings texts = strings();
    const std::optional<QString> path =
        askFilePath(texts.save(), defaultExportPath(QStringLiteral("json")), texts.exportJsonPath(),
                    texts.exportJson(), texts.choosePathHelp() + u' ' + texts.backupLeavesOutHistory());
    if (!path || path->trimmed().isEmpty()) {
        return;
    }
    try {
        const QString target = exportTarget(*path);
        // Converting, writing and reading back a hundred thousand notes takes seconds: it happens
        // on a worker, from copies of the notes, while the window shows how far it has come.
        const Clock& clock = this->clock();
        BackgroundTask task([notes = std::vector<Note>(notes_.begin(), notes_.end()),
                             settings = settings_.toJson(), target, &clock](TaskProgress& progress) {
            const Json document = backupOf(notes, settings, clock, progress);
            progress.checkCancelled();
            writeAtomicText(target, std::string_view(indentedJson(document)), clock);
            progress.beginStage(kExportChecking, 0);
            // "Saved" is said only of a file that can be restored: read it back as a restore would.
            verifyBackupFile(target, document);
        });
        const ProgressRequest waiting{
            texts.exportJson(), {texts.writingBackup(), texts.checkingBackup()}, texts.cancel()};
        if (!dialogs_.waitForTask(waiting, task)) {
            return;
        }
        task.result();
    } catch (...) {
        showMessage(texts.backupFailed());
        return;
    }
    showMessage(texts.backupSaved());
}

namespace {

// Why the restore could not write the notes, where the user can do something about it.
QString restoreFailureMessage(const AppStrings& texts, const std::exception_ptr& error) {
    switch (classifySaveFailure(error)) {
    case SaveFailure::diskFull:
        return texts.restoreFailedDiskFull();
    case SaveFailure::readOnly:
        return texts.restoreFailedReadOnly();
    case SaveFailure::damaged:
        return texts.restoreFailedDamaged();
    case SaveFailure::anotherCopy:
    case SaveFailure::other:
        break;
    }
    return texts.restoreFailed();
}

// A backup read and checked away from the user-interface thread, ready to replace the notes.
struct ReadBackup {
    std::vector<Note> notes;
    // None when the file carries no settings (a bare list, a version 1 document).
    std::optional<AppSettings> settings;
    std::optional<DateTime> exportedAt;
};

// Runs on the task's thread: touches nothing but the file, the clock and what it returns.
ReadBackup readBackup(const QString& path, TaskProgress& progress, const Clock& clock) {
    const QByteArray bytes = readBackupFile(path, &progress);
    progress.beginStage(kBackupChecking, 0);
    ReadBackup read;
    // Each note is made as soon as it is read, so its payload is never kept beside it.
    const NotaraBackup backup = NotaraBackup::read(
        std::string_view(bytes.constData(), size_t(bytes.size())), &progress,
        [&read, &clock](const Json& payload) { read.notes.push_back(Note::fromJson(payload, clock)); });
    if (backup.settings) {
        read.settings = AppSettings::fromJson(*backup.settings);
    }
    read.exportedAt = backup.exportedAt;
    return read;
}

// What the restore confirmation tells about the file: when it was made, how many notes it holds
// and how many of them are in the trash.
std::vector<ConfirmDetail> backupSummary(const AppStrings& texts, const ReadBackup& backup) {
    const auto trashed = std::size_t(
        std::count_if(backup.notes.begin(), backup.notes.end(), [](const Note& n) { return n.isTrashed(); }));
    return {
        {texts.backupCreatedAt(), texts.unknownDate(),
         backup.exportedAt ? std::optional<DateTime>(backup.exportedAt->toLocal()) : std::nullopt},
        {texts.backupActiveNotes(), texts.noteCount(backup.notes.size() - trashed), std::nullopt},
        {texts.backupTrashedNotes(), texts.noteCount(trashed), std::nullopt},
    };
}

} // namespace

QString NotesHomePageState::restorePromptPath() const {
    // The backups the export names by default, newest first; a name breaks a tie of times.
    const QFileInfoList candidates =
        QDir(storageDirectoryPath_).entryInfoList({QStringLiteral("Notara-*.json")}, QDir::Files);
    const auto newest =
        std::max_element(candidates.begin(), candidates.end(), [](const QFileInfo& a, const QFileInfo& b) {
            const QDateTime aTime = a.lastModified();
            const QDateTime bTime = b.lastModified();
            return aTime != bTime ? aTime < bTime : a.fileName() < b.fileName();
        });
    if (newest == candidates.end()) {
        return defaultExportPath(QStringLiteral("json"));
    }
    return storageDirectoryPath_ + u'/' + newest->fileName();
}

void NotesHomePageState::restoreJsonBackup() {
    // Messages stay in the language the flow started in, even when the backup changes it.
    const AppStrings texts = strings();
    const std::optional<QString> path =
        askFilePath(texts.restore(), restorePromptPath(), texts.restoreJsonPath(), texts.restoreJson(),
                    texts.restorePathHelp() + u' ' + texts.backupLeavesOutHistory());
    if (!path || path->trimmed().isEmpty() || !isShown()) {
        return;
    }

    // The file is read and fully validated before the question, so the user sees what it holds
    // and a file that fails never reaches the question. What is restored is what was shown, even
    // if the file changes while the question is open. Reading and checking a large file takes a
    // while, so it happens on a thread of its own while the window shows how far it has come.
    ReadBackup restored;
    {
        const QString file = location_.expandUserPath(path->trimmed());
        const Clock& clock = this->clock();
        BackgroundTask task([&restored, file, &clock](TaskProgress& progress) {
            restored = readBackup(file, progress, clock);
        });
        const ProgressRequest waiting{
            texts.restoreJson(), {texts.readingBackup(), texts.checkingBackup()}, texts.cancel()};
        if (!dialogs_.waitForTask(waiting, task)) {
            return;
        }
        try {
            task.result();
        } catch (const BackupTooLarge&) {
            showMessage(texts.restoreTooLarge(kMaxBackupFileBytes >> 20));
            return;
        } catch (...) {
            showMessage(texts.restoreFailed());
            return;
        }
    }
    if (!isShown()) {
        return;
    }
    ConfirmRequest question;
    question.details = backupSummary(texts, restored);
    const AppSettings restoredSettings = restored.settings ? *restored.settings : settings_;
    std::vector<Note> restoredNotes = std::move(restored.notes);
    question.title = texts.restoreConfirmTitle();
    question.body = texts.restoreConfirmBody();
    question.cancelLabel = texts.cancel();
    question.confirmLabel = texts.restore();
    question.confirmIcon = ConfirmRequest::Icon::restore;
    if (!dialogs_.confirm(question)) {
        return;
    }

    try {
        if (!isStoreOpen()) {
            throw StateError("Storage is not open.");
        }

        // The state before the restore goes to disk before the database is overwritten, so a
        // wrong backup can always be undone by hand. With the conversion and the writing of a
        // hundred thousand notes that takes seconds: it happens on a worker, from copies, while the
        // window shows how far it has come.
        const QString recoveryPath =
            recoveryCopyPath(storageDirectoryPath_, QStringLiteral("before-restore-"), clock().now());
        const Clock& clock = this->clock();
        // Each note the restore changes or removes is kept as a version too, written with the
        // restored notes in one transaction.
        const NoteSaver::Payloads prepare = [current = std::vector<Note>(notes_.begin(), notes_.end()),
                                             currentSettings = settings_.toJson(), &restoredNotes,
                                             recoveryPath, &clock](TaskProgress& progress,
                                                                   std::vector<NoteVersion>& versions) {
            writeRecoveryCopy(recoveryPath, current, currentSettings, clock, progress);
            std::vector<Json> payloads = NoteSaver::payloadsOf(restoredNotes, progress);
            std::unordered_map<QString, const Json*> restoredById;
            for (std::size_t i = 0; i < restoredNotes.size(); ++i) {
                restoredById.emplace(restoredNotes[i].id, &payloads[i]);
            }
            const std::int64_t now = clock.now().microsecondsSinceEpoch();
            for (const Note& note : current) {
                progress.checkCancelled();
                Json payload = note.toJson();
                const auto found = restoredById.find(note.id);
                if (found == restoredById.end() || *found->second != payload) {
                    versions.push_back(NoteVersion{newVersionId(),
                                                   note.id.toStdString(),
                                                   {},
                                                   now,
                                                   version_reason::kRestore,
                                                   fastCompactJson(payload)});
                }
            }
            return payloads;
        };
        // The save in flight, if any, goes first; every row then holds what this one writes.
        saver_.rewriteRows(prepare, restoredSettings.toJson(), [&](BackgroundTask& task) {
            dialogs_.waitForTask({texts.restoreJson(), {texts.restoringNotes()}, texts.cancel()}, task);
        });

        settings_ = restoredSettings;
        isShowingTrash_ = false;
        // The versions the restore kept are the notes' newest now.
        versions_.reset();
        adoptNotes(std::move(restoredNotes));
        changedByLoadOnly_.clear();
        emit pageChanged();
        emit settingsChanged();
        setLastSaveSucceeded(true);
        setSelectedNoteId(firstActiveNoteId());
        syncControllersWithSelectedNote();
    } catch (const OperationCancelled&) {
        // Stopped before the notes were written: nothing changed.
        return;
    } catch (...) {
        showMessage(restoreFailureMessage(texts, std::current_exception()));
        return;
    }
    showMessage(texts.restoreComplete());
}

} // namespace notara
