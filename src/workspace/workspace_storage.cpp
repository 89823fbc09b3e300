// Moving the workspace to another storage folder by copying every note and the settings there.
#include "workspace/notes_home_page_state.h"

#include "model/errors.h"
#include "storage/atomic_file.h"
#include "workspace/background_task.h"
#include "workspace/import_ledger.h"
#include "workspace/sync_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace notara {

namespace {

// The folder as an absolute text: a relative path gets the current folder in front, and nothing
// else is normalised, so "a/../b" and "b" count as different folders.
QString absoluteForm(const QString& path) {
    return QDir::isRelativePath(path) ? QDir::currentPath() + u'/' + path : path;
}

QString clientName(SyncClient client) {
    switch (client) {
    case SyncClient::syncthing:
        return QStringLiteral("Syncthing");
    case SyncClient::oneDrive:
        return QStringLiteral("OneDrive");
    case SyncClient::dropbox:
        return QStringLiteral("Dropbox");
    case SyncClient::googleDrive:
        return QStringLiteral("Google Drive");
    }
    return {};
}

// The files of this PC's sync beside the notes: the ledger (with SQLite's journal files, where
// closing left any) and the record of the sync folder.
QStringList syncFilesOf(const QString& folder) {
    const QString ledger = folder + u'/' + QLatin1String(sync::SyncEngine::kLedgerFileName);
    return {ledger, ledger + QStringLiteral("-wal"), ledger + QStringLiteral("-journal"),
            folder + u'/' + QLatin1String(kSyncConfigFileName)};
}

// Copies this PC's sync files from one storage folder to another, so that this PC goes on as the
// same PC of the sync folder. Each through the one writer of files, whole and durable.
void copySyncFiles(const QString& from, const QString& to, const Clock& clock) {
    const QStringList sources = syncFilesOf(from);
    const QStringList targets = syncFilesOf(to);
    for (qsizetype i = 0; i < sources.size(); ++i) {
        if (QFileInfo::exists(sources[i])) {
            const QByteArray bytes = readFileBytes(sources[i]);
            writeAtomicText(targets[i], std::string_view(bytes.constData(), std::size_t(bytes.size())),
                            clock);
        }
    }
}

} // namespace

void NotesHomePageState::openStorageSettings() {
    const AppStrings text = strings();
    storagePathController_.setText(storageDirectoryPath_);
    const StorageLocationRequest request{
        text.storageLocation(), text.localFolderPath(),
        text.storagePathHelp(), QStringLiteral("C:\\Users\\User\\Documents\\Notara"),
        text.cancel(),          text.apply(),
        storageDirectoryPath_};
    const std::optional<QString> answer = dialogs_.askStorageLocation(request);
    if (!answer) {
        return;
    }
    const QString path = location_.expandUserPath(answer->trimmed());
    if (path.isEmpty()) {
        showMessage(text.storageRequired());
        return;
    }
    if (absoluteForm(path) == absoluteForm(storageDirectoryPath_)) {
        return;
    }
    // A sync client replaces or damages a database that is open: such a folder is offered as the
    // sync folder instead, and the notes stay where they are.
    if (const std::optional<SyncClientFolder> managed = syncClientFolderOf(path, seams_.environment())) {
        ConfirmRequest warning;
        warning.title = text.syncClientFolderTitle();
        warning.body = text.syncClientFolderBody(clientName(managed->client));
        warning.cancelLabel = text.cancel();
        warning.confirmLabel = text.useAsSyncFolder();
        if (dialogs_.confirm(warning)) {
            chooseSyncFolder(path);
        }
        return;
    }
    if (!syncFolder_.isEmpty() && isSameOrInsideFolder(path, syncFolder_)) {
        showMessage(text.syncFolderHoldsStorage());
        return;
    }
    if (!syncFolder_.isEmpty() && isSameOrInsideFolder(syncFolder_, path)) {
        showMessage(text.syncFolderInsideStorage());
        return;
    }
    // The engine keeps its ledger open in the folder being left; the move copies it once closed.
    stopSync();
    bool moved = false;
    try {
        // A folder that already holds notes of this program would have them overwritten or mixed in.
        if (QFileInfo::exists(path + QStringLiteral("/notara.sqlite3")) ||
            QFileInfo::exists(path + QStringLiteral("/vindra_notes_data.json")) ||
            QFileInfo::exists(path + u'/' + QLatin1String(kHistoryFileName))) {
            throw FileSystemError("Choose an empty destination to preserve existing notes.");
        }
        // Converting and writing a hundred thousand notes takes a while: it happens on a worker, from
        // copies of the notes, while the window shows how far it has come.
        auto next = std::make_unique<NoteStore>(path);
        // The earlier versions move with the notes, and so does what earlier imports brought, so
        // that importing the same source again still adds nothing. Nothing else uses the new store
        // until the move is done, so the worker may fill it.
        NoteStore* target = next.get();
        const Clock& clock = this->clock();
        // This PC's sync ledger and its sync folder move too, so that it goes on as the same PC.
        const NoteSaver::Payloads prepare = [notes = std::vector<Note>(notes_.begin(), notes_.end()), target,
                                             from = storageDirectoryPath_, path,
                                             &clock](TaskProgress& progress, std::vector<NoteVersion>&) {
            target->copyHistoryFrom(from);
            if (const ImportLedger imported = ImportLedger::read(from); imported.size() > 0) {
                imported.write(path, clock);
            }
            copySyncFiles(from, path, clock);
            return NoteSaver::payloadsOf(notes, progress);
        };
        // Recorded only once the notes are there, so a later start never opens an empty folder.
        saver_.replaceStore(
            std::move(next), prepare, settings_.toJson(),
            [&] { location_.saveStorageDirectoryPath(path); },
            [&](BackgroundTask& task) {
                dialogs_.waitForTask({text.storageLocation(), {text.copyingNotes()}, text.cancel()}, task);
            });
        const QString left = storageDirectoryPath_;
        changedByLoadOnly_.clear();
        storageDirectoryPath_ = path;
        storagePathController_.setText(path);
        setLastSaveSucceeded(true);
        setLoadState(false, std::nullopt);
        // The folder left behind keeps its notes but no longer syncs: two storage folders going on
        // as the same PC would number their files alike.
        for (const QString& file : syncFilesOf(left)) {
            QFile::remove(file);
        }
        moved = true;
        emit storageChanged();
    } catch (const OperationCancelled&) {
        // Stopped before the notes were written: the notes stay where they were.
    } catch (...) {
        showMessage(text.storageFailed());
    }
    // Sync goes on from wherever the notes are now.
    resetSync();
    syncNow();
    if (moved) {
        showMessage(text.storageChanged());
    }
}

} // namespace notara
