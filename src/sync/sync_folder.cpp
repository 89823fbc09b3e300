/*
 * Finds, reads, writes and removes files in the per-device folders of the sync folder. A scan
 * gives paths with their parsed names, and such a path then goes to readFoundFile together with
 * the device it was found under. otherFilesSignature opens no file and gives a text that two
 * moments can be compared by. No state is kept between calls, so each one sees the disk as it is
 * then.
 */
#include "sync/sync_folder.h"

#include "model/clock.h"
#include "model/errors.h"
#include "storage/atomic_file.h"
#include "storage/note_history.h"
#include "sync/sync_file.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>

namespace notara::sync {

QString deviceFolderPath(const QString& syncFolder, const std::string& device) {
    // `device` is plain hex (checked by every caller), so it cannot climb out of the folder.
    return QDir(syncFolder)
        .filePath(QLatin1String(kSyncSubfolder) + u'/' + QString::fromLatin1(device.c_str()));
}

std::vector<FoundFile> scanDeviceFolder(const QString& syncFolder, const std::string& device) {
    std::vector<FoundFile> files;
    // A folder that does not exist lists no entries, so an absent device gives an empty result,
    // not an error.
    const QDir folder(deviceFolderPath(syncFolder, device));
    for (const QString& fileName : folder.entryList(QDir::Files)) {
        if (std::optional<SyncFileName> name = parseSyncFileName(fileName.toStdString())) {
            files.push_back(FoundFile{folder.filePath(fileName), std::move(*name)});
        }
    }
    return files;
}

FolderScan scanSyncFolder(const QString& syncFolder) {
    FolderScan scan;
    const QDir root(QDir(syncFolder).filePath(QLatin1String(kSyncSubfolder)));
    for (const QString& deviceName : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const std::string device = deviceName.toStdString();
        if (isPlainId(device)) {
            // A device folder that holds none of our files still gets an entry, with an empty
            // list.
            scan[device] = scanDeviceFolder(syncFolder, device);
        }
    }
    return scan;
}

std::string otherFilesSignature(const QString& syncFolder, const std::string& ownDevice) {
    std::string signature;
    const QDir root(QDir(syncFolder).filePath(QLatin1String(kSyncSubfolder)));
    // Sorted by name, so that unchanged folders give the same text each time. Hidden folders and
    // names that are no device id count here too, unlike in scanSyncFolder.
    for (const QString& deviceName : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        if (deviceName.toStdString() == ownDevice) {
            continue;
        }
        signature += deviceName.toStdString();
        signature += '/';
        const QDir folder(root.filePath(deviceName));
        for (const QFileInfo& file :
             folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
            signature += file.fileName().toStdString();
            // A file that grows from 10 to 20 bytes under the same name changes this line, so a
            // download's progress shows.
            signature += ' ' + std::to_string(file.size()) + ' ' +
                         std::to_string(file.lastModified().toMSecsSinceEpoch()) + '\n';
        }
    }
    return signature;
}

std::optional<SyncFile> readFoundFile(const FoundFile& file, const std::string& device) {
    try {
        const QByteArray bytes = readFileBytes(file.path);
        // The view borrows from `bytes`, which lives until the return.
        return readSyncFile(std::string_view(bytes.constData(), std::size_t(bytes.size())), device);
    } catch (const FileSystemError&) {
        // Not downloaded yet, locked by the sync client, or gone meanwhile: read again later.
        return std::nullopt;
    }
}

std::string writeOwnFile(const QString& syncFolder, const SyncFile& file) {
    // Through the nonce, two writes of the same sequence get different names.
    const std::string nonce = newVersionId().substr(0, 16);
    const std::string name = syncFileName(file.sequence, nonce);
    writeAtomicText(deviceFolderPath(syncFolder, file.device) + u'/' + QString::fromLatin1(name.c_str()),
                    std::string_view(writeSyncFile(file)), systemClock());
    return name;
}

bool removeOwnFile(const QString& syncFolder, const std::string& device, const std::string& name) {
    // A file that cannot be removed now is removed by a later compaction.
    const QString path = deviceFolderPath(syncFolder, device) + u'/' + QString::fromLatin1(name.c_str());
    // remove() also fails for a file that is already gone, and that still counts as success.
    return QFile::remove(path) || !QFile::exists(path);
}

} // namespace notara::sync
