#pragma once

#include "model/app_settings.h"
#include "workspace/workspace_seams.h"

#include <QString>
#include <QStringList>

namespace notara {

// Where the program keeps its files: the application folder under the user's local data folder (or,
// for a portable copy, the "Notes" folder beside the program) holds the side files (the chosen storage folder and the settings of versions that kept them in a
// file), and the storage folder holds the store. Paths come from the environment of the seams.
class StorageLocation {
public:
    // Keeps a reference: the seams must outlive this.
    explicit StorageLocation(const WorkspaceSeams& seams);

    // The folder the user chose, or the default one when none was chosen or the record is damaged.
    QString loadStorageDirectoryPath() const;
    // Records the folder that later starts open; raises when the record cannot be written.
    void saveStorageDirectoryPath(const QString& path) const;
    // The side files, in the application folder, which is created on the way.
    QString configFile() const;
    QString settingsFile() const;
    // The per-user base folder; raises FileSystemError when the environment names none and the
    // platform has no fallback.
    QString defaultBasePath() const;
    QString defaultStorageDirectoryPath() const;
    // A leading "~" becomes the user's home folder.
    QString expandUserPath(const QString& path) const;
    // The folders recovery copies of unsaved notes may go to, each into a "recovery" folder of its
    // own, best first: the storage folder, then places of the user's own for when the storage folder
    // cannot be written (the application folder, then a "Notara" folder in the home folder).
    QStringList recoveryFolders(const QString& storageFolder) const;
    // The settings of the side file, repaired; the defaults when there is none or it is unusable.
    AppSettings loadSettings() const;

private:
    // Where the side files and the default storage folder are: "Notes" beside a portable program,
    // else the application folder below the per-user base folder.
    QString applicationFolder() const;

    const WorkspaceSeams& seams_;
};

} // namespace notara
