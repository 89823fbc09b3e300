// The sync folder's record, the checks of a chosen folder and the folders sync clients manage.
#include "workspace/sync_folder.h"

#include "model/errors.h"
#include "model/json.h"
#include "storage/atomic_file.h"
#include "storage/platform_files.h"
#include "sync/sync_types.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <vector>

namespace notara {

namespace {

constexpr const char* kSyncFolderKey = "syncFolder";
const QString kSyncthingMarker = QStringLiteral(".stfolder");

// Windows writes paths with backslashes, in the environment and in Dropbox's file alike; compared
// here they take "/" on every system.
QString slashed(const QString& path) {
    QString result = path.trimmed();
    result.replace(u'\\', u'/');
    return result;
}

// The folder as the file system resolves it, also when its end does not exist yet: the longest
// part that exists is resolved (symbolic links, "..") and the rest is appended as written.
QString resolvedFolder(const QString& path) {
    QString existing = QDir::cleanPath(QFileInfo(slashed(path)).absoluteFilePath());
    QStringList missing;
    while (!QFileInfo::exists(existing)) {
        const QFileInfo info(existing);
        const QString parent = info.path();
        if (parent == existing || parent.isEmpty()) {
            break;
        }
        missing.prepend(info.fileName());
        existing = parent;
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    QString resolved = canonical.isEmpty() ? existing : canonical;
    for (const QString& part : missing) {
        resolved += (resolved.endsWith(u'/') ? QString() : QStringLiteral("/")) + part;
    }
    return QDir::cleanPath(resolved);
}

bool isSameOrInsideResolved(const QString& inner, const QString& outer) {
    if (inner.isEmpty() || outer.isEmpty()) {
        return false;
    }
    const Qt::CaseSensitivity cs = platform::fileNameCaseSensitivity();
    if (inner.compare(outer, cs) == 0) {
        return true;
    }
    const QString prefix = outer.endsWith(u'/') ? outer : outer + u'/';
    return inner.startsWith(prefix, cs);
}

QString variable(const EnvironmentVariables& environment, const char* name) {
    return slashed(environment.value(QString::fromLatin1(name)));
}

// The Dropbox folders of one info.json: {"personal": {"path": ...}, "business": {"path": ...}}.
// A file that is absent or does not read as such names none.
void addDropboxFolders(const QString& infoFile, std::vector<SyncClientFolder>& roots) {
    if (!QFileInfo::exists(infoFile)) {
        return;
    }
    try {
        const QByteArray bytes = readFileBytes(infoFile);
        const Json document = parseJson(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        if (!document.is_object()) {
            return;
        }
        for (const auto& [account, entry] : document.items()) {
            if (!entry.is_object()) {
                continue;
            }
            const Json& path = memberOrNull(entry, "path");
            if (path.is_string()) {
                const QString root = slashed(toQString(path.get<std::string>()));
                if (!root.isEmpty()) {
                    roots.push_back({SyncClient::dropbox, root});
                }
            }
        }
    } catch (const std::exception&) {
        // Dropbox's own file, in a form this program does not know: it names no folder.
    }
}

// Every root a sync client is known to keep, from the environment and Dropbox's files.
std::vector<SyncClientFolder> knownRoots(const EnvironmentVariables& environment) {
    std::vector<SyncClientFolder> roots;
    for (const char* name : {"OneDrive", "OneDriveConsumer", "OneDriveCommercial"}) {
        const QString root = variable(environment, name);
        if (!root.isEmpty()) {
            roots.push_back({SyncClient::oneDrive, root});
        }
    }
    const QString profile = variable(environment, "USERPROFILE");
    if (!profile.isEmpty()) {
        roots.push_back({SyncClient::dropbox, profile + QStringLiteral("/Dropbox")});
    }
    for (const char* name : {"LOCALAPPDATA", "APPDATA"}) {
        const QString base = variable(environment, name);
        if (!base.isEmpty()) {
            addDropboxFolders(base + QStringLiteral("/Dropbox/info.json"), roots);
        }
    }
    if (!profile.isEmpty()) {
        roots.push_back({SyncClient::googleDrive, profile + QStringLiteral("/Google Drive")});
        roots.push_back({SyncClient::googleDrive, profile + QStringLiteral("/My Drive")});
    }
    return roots;
}

} // namespace

QString readSyncFolder(const QString& storageFolder) {
    const QString path = storageFolder + u'/' + QLatin1String(kSyncConfigFileName);
    if (!QFileInfo::exists(path)) {
        return {};
    }
    try {
        const QByteArray bytes = readFileBytes(path);
        const Json document = parseJson(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        if (!document.is_object()) {
            return {};
        }
        const Json& value = memberOrNull(document, kSyncFolderKey);
        return value.is_string() ? toQString(value.get<std::string>()).trimmed() : QString();
    } catch (const std::exception&) {
        return {};
    }
}

void writeSyncFolder(const QString& storageFolder, const QString& syncFolder, const Clock& clock) {
    Json record = Json::object();
    if (syncFolder.isEmpty()) {
        record[kSyncFolderKey] = nullptr;
    } else {
        record[kSyncFolderKey] = toUtf8(syncFolder);
    }
    writeAtomicText(storageFolder + u'/' + QLatin1String(kSyncConfigFileName), compactJson(record), clock);
}

void requireSyncFolder(const QString& syncFolder) {
    if (!QFileInfo(syncFolder).isDir()) {
        throw SyncFolderGoneError("The sync folder is not there.", syncFolder);
    }
}

SyncFailure classifySyncFailure(const std::exception_ptr& error) {
    if (!error) {
        return SyncFailure::other;
    }
    try {
        std::rethrow_exception(error);
    } catch (const SyncFolderGoneError&) {
        return SyncFailure::folderGone;
    } catch (const FormatError&) {
        return SyncFailure::damaged;
    } catch (const FileSystemError&) {
        return SyncFailure::notWritable;
    } catch (...) {
        return SyncFailure::other;
    }
}

bool isSameOrInsideFolder(const QString& inner, const QString& outer) {
    return isSameOrInsideResolved(resolvedFolder(inner), resolvedFolder(outer));
}

std::optional<SyncFolderProblem> checkSyncFolder(const QString& syncFolder, const QString& storageFolder,
                                                 const Clock& clock) {
    const QString sync = resolvedFolder(syncFolder);
    const QString storage = resolvedFolder(storageFolder);
    if (isSameOrInsideResolved(sync, storage)) {
        return SyncFolderProblem::insideStorage;
    }
    if (isSameOrInsideResolved(storage, sync)) {
        return SyncFolderProblem::holdsStorage;
    }
    const QString subfolder = syncFolder + u'/' + QLatin1String(sync::kSyncSubfolder);
    if (!QDir().mkpath(subfolder)) {
        return SyncFolderProblem::cannotWrite;
    }
    // A name no PC's files ever take (those are hex digits with the sync suffix), written and taken
    // away at once.
    const QString probe = subfolder + QStringLiteral("/write-check.tmp");
    try {
        writeAtomicText(probe, "", clock);
    } catch (const FileSystemError&) {
        return SyncFolderProblem::cannotWrite;
    }
    QFile::remove(probe);
    return std::nullopt;
}

std::optional<SyncClientFolder> syncClientFolderOf(const QString& folder,
                                                   const EnvironmentVariables& environment) {
    const QString written = slashed(folder);
    if (written.isEmpty()) {
        return std::nullopt;
    }
    const QString resolved = resolvedFolder(written);
    // Syncthing marks the top of each folder it shares; the folder itself or any above it.
    for (QString at = resolved;;) {
        if (QFileInfo(at + u'/' + kSyncthingMarker).isDir()) {
            return SyncClientFolder{SyncClient::syncthing, at};
        }
        const QString parent = QFileInfo(at).path();
        if (parent == at || parent.isEmpty()) {
            break;
        }
        at = parent;
    }
    for (const SyncClientFolder& root : knownRoots(environment)) {
        if (isSameOrInsideResolved(resolved, resolvedFolder(root.root))) {
            return SyncClientFolder{root.client, root.root};
        }
    }
    // Google Drive for desktop shows the user's files as "My Drive" at the top of a drive of its own.
    static const QRegularExpression kDriveRoot(QStringLiteral("^([A-Za-z]:/My Drive)(/|$)"),
                                               QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch match = kDriveRoot.match(written); match.hasMatch()) {
        return SyncClientFolder{SyncClient::googleDrive, match.captured(1)};
    }
    return std::nullopt;
}

} // namespace notara
