#pragma once

// The sync folder on disk: which device folders and files it holds, reading one file, writing
// and removing this PC's own. Nothing here decides what a file means.

#include "sync/sync_names.h"
#include "sync/sync_types.h"

#include <QString>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace notara::sync {

struct FoundFile {
    QString path;
    SyncFileName name;
};

// Device id -> the files of ours found in its folder, in no particular order. Folders whose name
// is not a device id, and files that are not ours, are left out.
using FolderScan = std::map<std::string, std::vector<FoundFile>>;

FolderScan scanSyncFolder(const QString& syncFolder);
// The files of ours in one device folder (`device` plain hex).
std::vector<FoundFile> scanDeviceFolder(const QString& syncFolder, const std::string& device);

QString deviceFolderPath(const QString& syncFolder, const std::string& device);

// Every name, size and change time in the other PCs' folders, as one text: while it stays the
// same, nothing arrived, was completed or went away. This PC's own folder is left out, so that
// what a round writes does not count as news.
std::string otherFilesSignature(const QString& syncFolder, const std::string& ownDevice);

// The file's content, or nothing while it cannot be read whole and checked.
std::optional<SyncFile> readFoundFile(const FoundFile& file, const std::string& device);

// Writes one of this PC's files under a fresh name and gives that name. Raises FileSystemError.
std::string writeOwnFile(const QString& syncFolder, const SyncFile& file);

// Whether the file is gone now.
bool removeOwnFile(const QString& syncFolder, const std::string& device, const std::string& name);

} // namespace notara::sync
