#pragma once

// The folder this PC shares its notes through, where that choice is kept, which folders may be
// chosen, and which folders a sync client already manages. No widget and no engine here: plain
// functions over paths, files and the environment, testable on any system.

#include "model/clock.h"
#include "model/errors.h"
#include "storage/storage_paths.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <optional>

namespace notara {

// The file beside the notes that names this PC's sync folder. The choice is this PC's own (another
// PC reaches the same folder by another path), so it is kept neither in the settings row nor in any
// file another program reads; it moves with the notes to another storage folder.
inline constexpr const char* kSyncConfigFileName = "sync.json";

// The sync folder recorded in a storage folder; empty when none is, or the record cannot be read
// (a damaged record turns sync off rather than keeping the notes from opening).
QString readSyncFolder(const QString& storageFolder);
// Records `syncFolder` for the storage folder; an empty text records that there is none. Raises
// FileSystemError when the record cannot be written.
void writeSyncFolder(const QString& storageFolder, const QString& syncFolder, const Clock& clock);

// Why a folder cannot be the sync folder of a storage folder.
enum class SyncFolderProblem : std::uint8_t {
    // The sync folder is the storage folder or lies inside it: the notes' own files would travel.
    insideStorage,
    // The storage folder lies inside the sync folder: the sync client would copy the open database.
    holdsStorage,
    // The folder (or its "Notara" subfolder) cannot be created or written.
    cannotWrite,
};

// What stands against `syncFolder` serving the notes of `storageFolder`, if anything. A folder
// that passes the path checks has its "Notara" subfolder created and a probe written there and
// removed again, so a read-only medium or a folder without permission is refused now rather than
// at the first round.
std::optional<SyncFolderProblem> checkSyncFolder(const QString& syncFolder, const QString& storageFolder,
                                                 const Clock& clock);

// Why a sync round failed, as far as the user can do something about it.
enum class SyncFailure : std::uint8_t {
    // The sync folder is not there (a drive unplugged, the folder renamed or removed).
    folderGone,
    // The sync folder (or this PC's folder in it) cannot be written.
    notWritable,
    // This PC's ledger (or a file it cannot do without) is damaged.
    damaged,
    other,
};

// The sync folder is not there when a round begins or records its outcome. A round never makes it
// again: a folder missing is a drive unplugged or a folder renamed, and a new empty one in its
// place would sync with nobody.
class SyncFolderGoneError : public FileSystemError {
public:
    using FileSystemError::FileSystemError;
};

// Raises SyncFolderGoneError unless `syncFolder` is a folder now. For the worker: on a network drive
// that went away the look can take seconds.
void requireSyncFolder(const QString& syncFolder);

// The reason behind an error a round raised.
SyncFailure classifySyncFailure(const std::exception_ptr& error);

// Whether `inner` is the folder `outer` or lies inside it. Both are compared as the file system
// resolves them: absolute, without "." or "..", through symbolic links as far as they exist, with
// the case rules of the platform. Either may not exist yet.
bool isSameOrInsideFolder(const QString& inner, const QString& outer);

// The sync clients whose folders are recognised.
enum class SyncClient : std::uint8_t { syncthing, oneDrive, dropbox, googleDrive };

// A folder a sync client manages: the client and the top of what it manages.
struct SyncClientFolder {
    SyncClient client = SyncClient::syncthing;
    QString root;

    bool operator==(const SyncClientFolder&) const = default;
};

// The sync client that manages `folder`, if one does: a Syncthing folder (a ".stfolder" marker in
// the folder or any folder above it), OneDrive (the roots the variables OneDrive,
// OneDriveConsumer and OneDriveCommercial name), Dropbox (%USERPROFILE%\Dropbox and the folders
// Dropbox lists in its info.json under %LOCALAPPDATA%\Dropbox or %APPDATA%\Dropbox) or Google
// Drive (%USERPROFILE%\Google Drive, and a "My Drive" folder at the top of a drive or in
// %USERPROFILE%). Paths from the environment and from Dropbox's file are only compared with.
std::optional<SyncClientFolder> syncClientFolderOf(const QString& folder,
                                                   const EnvironmentVariables& environment);

} // namespace notara
