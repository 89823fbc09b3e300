// The settings dialog's outcome: stored and put in force, or a backup operation started.
#include "workspace/notes_home_page_state.h"

#include "model/errors.h"

#include <QDir>
#include <QFileInfo>

namespace notara {

void NotesHomePageState::openAppSettings() {
    if (!isShown()) {
        return;
    }
    SettingsDialogRequest request{settings_, resolvedLanguageCode(), syncFolder_, {}};
    request.browseFolder = [this](const QString& current) {
        return dialogs_.chooseFolder({strings().chooseSyncFolder(), location_.expandUserPath(current)});
    };
    const SettingsDialogResult result = dialogs_.showSettings(request);
    switch (result.action) {
    case SettingsDialogResult::Action::cancel:
        return;
    case SettingsDialogResult::Action::exportJson:
        exportJsonBackup();
        return;
    case SettingsDialogResult::Action::exportTxt:
        exportTxt();
        return;
    case SettingsDialogResult::Action::restoreJson:
        restoreJsonBackup();
        return;
    case SettingsDialogResult::Action::importNotes:
        importNotes();
        return;
    case SettingsDialogResult::Action::save:
        break;
    }
    // The sync folder first: one that cannot serve is refused with its reason, and then nothing
    // of what the dialog chose changes.
    QString chosenSyncFolder = location_.expandUserPath(result.syncFolder.trimmed());
    if (!chosenSyncFolder.isEmpty() && QDir::isRelativePath(chosenSyncFolder)) {
        // Kept as typed, a relative folder would be another folder at a start from elsewhere.
        chosenSyncFolder = QFileInfo(chosenSyncFolder).absoluteFilePath();
    }
    const bool syncFolderChanged = chosenSyncFolder != syncFolder_;
    if (syncFolderChanged && !chooseSyncFolder(chosenSyncFolder)) {
        return;
    }
    try {
        const Json chosen = result.settings.toJson();
        saver_.withStore([&chosen](NoteStore& store) { store.saveSettings(chosen); });
    } catch (...) {
        // The chosen values are not in force unless they are stored.
        settingsSaveFailed(std::current_exception());
        return;
    }
    emit settingsAboutToChange();
    settings_ = result.settings;
    emit settingsChanged();
    emit settingsApplied();
    // In the language the new settings give.
    showMessage(strings().settingsSaved());
}

} // namespace notara
