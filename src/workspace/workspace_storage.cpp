// Moving the workspace to another storage folder by copying every note and the settings there.
#include "workspace/notes_home_page_state.h"

#include "model/errors.h"
#include "storage/atomic_file.h"
#include "workspace/background_task.h"
#include "workspace/import_ledger.h"

#include <QDir>
#include <QFileInfo>

namespace notara {

namespace {

// The folder as an absolute text: a relative path gets the current folder in front, and nothing
// else is normalised, so "a/../b" and "b" count as different folders.
QString absoluteForm(const QString& path) {
    return QDir::isRelativePath(path) ? QDir::currentPath() + u'/' + path : path;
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
    try {
        if (absoluteForm(path) == absoluteForm(storageDirectoryPath_)) {
            return;
        }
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
        const NoteSaver::Payloads prepare = [notes = std::vector<Note>(notes_.begin(), notes_.end()), target,
                                             from = storageDirectoryPath_, path,
                                             &clock](TaskProgress& progress, std::vector<NoteVersion>&) {
            target->copyHistoryFrom(from);
            if (const ImportLedger imported = ImportLedger::read(from); imported.size() > 0) {
                imported.write(path, clock);
            }
            return NoteSaver::payloadsOf(notes, progress);
        };
        // Recorded only once the notes are there, so a later start never opens an empty folder.
        saver_.replaceStore(
            std::move(next), prepare, settings_.toJson(),
            [&] { location_.saveStorageDirectoryPath(path); },
            [&](BackgroundTask& task) {
                dialogs_.waitForTask({text.storageLocation(), {text.copyingNotes()}, text.cancel()}, task);
            });
        changedByLoadOnly_.clear();
        storageDirectoryPath_ = path;
        storagePathController_.setText(path);
        setLastSaveSucceeded(true);
        setLoadState(false, std::nullopt);
        emit storageChanged();
    } catch (const OperationCancelled&) {
        // Stopped before the notes were written: the notes stay where they were.
        return;
    } catch (...) {
        showMessage(text.storageFailed());
        return;
    }
    showMessage(text.storageChanged());
}

} // namespace notara
