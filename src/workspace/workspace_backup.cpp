// The JSON backup and restore flows and the shared path prompt.
#include "workspace/notes_home_page_state.h"

#include "model/errors.h"
#include "storage/atomic_file.h"
#include "storage/backup_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>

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
    return storageDirectoryPath + QStringLiteral("/Notara-") + fileTimestamp() + u'.' + extension;
}

QString NotesHomePageState::fileTimestamp() const {
    const DateTime::Fields now = clock().now().toLocal().fields();
    return QString::asprintf("%d%02d%02d-%02d%02d%02d", now.year, now.month, now.day, now.hour, now.minute,
                             now.second);
}

void NotesHomePageState::writeFileCreatingParents(const QString& path, const std::string& utf8Text) {
    const QString target = expandUserPath(path.trimmed());
    const std::array<QString, 5> protectedFiles = {
        storageDirectoryPath + u'/' + QLatin1String(NoteStore::kDatabaseFileName),
        storageDirectoryPath + u'/' + QLatin1String(NoteStore::kDatabaseFileName) +
            QStringLiteral("-journal"),
        storageDirectoryPath + u'/' + QLatin1String(NoteStore::kLegacyFileName),
        settingsFile(),
        configFile(),
    };
    const QString targetForm = canonical(target);
    for (const QString& file : protectedFiles) {
        if (canonical(file) == targetForm) {
            throw FileSystemError("Cannot overwrite application storage.", QString());
        }
    }
    writeAtomicText(target, std::string_view(utf8Text), clock());
}

Json NotesHomePageState::backupPayload() const {
    Json payloads = Json::array();
    for (const Note& note : notes_) {
        payloads.push_back(note.toJson());
    }
    return createBackup(std::move(payloads), settings.toJson(), clock());
}

void NotesHomePageState::exportJsonBackup() {
    const AppStrings texts = strings();
    const std::optional<QString> path = askFilePath(texts.save(), defaultExportPath(QStringLiteral("json")),
                                                    texts.exportJsonPath(), texts.exportJson());
    if (!path || path->trimmed().isEmpty()) {
        return;
    }
    try {
        const Json document = backupPayload();
        writeFileCreatingParents(*path, indentedJson(document));
        // "Saved" is said only of a file that can be restored: read it back as a restore would.
        verifyBackupFile(expandUserPath(path->trimmed()), document);
    } catch (...) {
        showMessage(texts.backupFailed());
        return;
    }
    showMessage(texts.backupSaved());
}

namespace {

// What the restore confirmation tells about the file: when it was made, how many notes it holds
// and how many of them are in the trash.
std::vector<ConfirmDetail> backupSummary(const AppStrings& texts, const NotaraBackup& backup,
                                         const std::vector<Note>& notes) {
    const auto trashed =
        std::size_t(std::count_if(notes.begin(), notes.end(), [](const Note& n) { return n.isTrashed(); }));
    return {
        {texts.backupCreatedAt(), texts.unknownDate(),
         backup.exportedAt ? std::optional<DateTime>(backup.exportedAt->toLocal()) : std::nullopt},
        {texts.backupActiveNotes(), texts.noteCount(notes.size() - trashed), std::nullopt},
        {texts.backupTrashedNotes(), texts.noteCount(trashed), std::nullopt},
    };
}

} // namespace

void NotesHomePageState::restoreJsonBackup() {
    // Messages stay in the language the flow started in, even when the backup changes it.
    const AppStrings texts = strings();
    const std::optional<QString> path =
        askFilePath(texts.restore(), defaultExportPath(QStringLiteral("json")), texts.restoreJsonPath(),
                    texts.restoreJson());
    if (!path || path->trimmed().isEmpty() || !isShown()) {
        return;
    }

    // The file is read and fully validated before the question, so the user sees what it holds
    // and a file that fails never reaches the question. What is restored is what was shown, even
    // if the file changes while the question is open.
    std::vector<Note> restoredNotes;
    AppSettings restoredSettings = settings;
    ConfirmRequest question;
    try {
        const QByteArray bytes = readFileBytes(expandUserPath(path->trimmed()));
        const NotaraBackup backup =
            NotaraBackup::parse(std::string_view(bytes.constData(), size_t(bytes.size())));
        restoredNotes.reserve(backup.notes.size());
        for (const Json& payload : backup.notes) {
            restoredNotes.push_back(Note::fromJson(payload, clock()));
        }
        if (backup.settings) {
            restoredSettings = AppSettings::fromJson(*backup.settings);
        }
        question.details = backupSummary(texts, backup, restoredNotes);
    } catch (...) {
        showMessage(texts.restoreFailed());
        return;
    }

    question.title = texts.restoreConfirmTitle();
    question.body = texts.restoreConfirmBody();
    question.cancelLabel = texts.cancel();
    question.confirmLabel = texts.restore();
    question.confirmIcon = ConfirmRequest::Icon::restore;
    if (!dialogs_.confirm(question)) {
        return;
    }

    try {
        if (!store) {
            throw StateError("Storage is not open.");
        }

        // The state before the restore goes to disk before the database is overwritten, so a
        // wrong backup can always be undone by hand.
        const QString recoveryPath =
            recoveryCopyPath(storageDirectoryPath, QStringLiteral("before-restore-"), clock().now());
        writeAtomicText(recoveryPath, std::string_view(indentedJson(backupPayload())), clock());

        std::vector<Json> payloads;
        payloads.reserve(restoredNotes.size());
        for (const Note& note : restoredNotes) {
            payloads.push_back(note.toJson());
        }
        store->save(payloads, restoredSettings.toJson());

        settings = restoredSettings;
        isShowingTrash_ = false;
        adoptNotes(std::move(restoredNotes));
        // Every row now holds the text this save wrote. A note that the load read straight from its
        // row and that the backup holds unchanged keeps its place in the list, but the store no
        // longer knows the text it handed out for it; such notes are converted again.
        notes_.storeReplaced();
        emit pageChanged();
        emit settingsChanged();
        setLastSaveSucceeded(true);
        setSelectedNoteId(firstActiveNoteId());
        syncControllersWithSelectedNote();
    } catch (...) {
        showMessage(texts.restoreFailed());
        return;
    }
    showMessage(texts.restoreComplete());
}

} // namespace notara
