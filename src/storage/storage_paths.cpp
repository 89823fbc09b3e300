/*
 * Works out storage folder paths by joining text, with the environment passed in as a table. Only
 * the portable check looks at the disk, and nothing here creates a folder.
 */
#include "storage/storage_paths.h"

#include "model/errors.h"

#include <QFileInfo>

#include <optional>

namespace notara {

namespace {

// The value of a variable that is set and holds more than white space.
std::optional<QString> nonBlank(const EnvironmentVariables& environment, const QString& name) {
    const auto found = environment.constFind(name);
    if (found == environment.cend() || found->trimmed().isEmpty()) {
        return std::nullopt;
    }
    // Trimming serves the blank test only: " D:\Data" comes back with its leading space.
    return *found;
}

} // namespace

QString windowsStorageBasePath(const EnvironmentVariables& environment) {
    if (const auto localAppData = nonBlank(environment, QStringLiteral("LOCALAPPDATA"))) {
        return *localAppData;
    }
    if (const auto userProfile = nonBlank(environment, QStringLiteral("USERPROFILE"))) {
        return *userProfile + QStringLiteral("\\AppData\\Local");
    }
    throw FileSystemError("A permanent Windows user data directory is unavailable.");
}

QString expandUserPath(const QString& path, const EnvironmentVariables& environment) {
    if (!path.startsWith(u'~')) {
        return path;
    }
    // A missing key gives an empty text, so one test covers HOME unset and HOME empty.
    const QString home = environment.value(QStringLiteral("HOME"));
    if (home.isEmpty()) {
        return path;
    }
    if (path.size() == 1) {
        return home;
    }
    if (path.startsWith(QStringLiteral("~/"))) {
        // With HOME "/home/u", "~/a" becomes "/home/u/a".
        return home + u'/' + path.mid(2);
    }
    return path;
}

QString applicationDirectoryPath(const QString& basePath) {
    return basePath + QStringLiteral("/Notara");
}

QString portableApplicationDirectoryPath(const QString& programFolder) {
    // An empty folder would otherwise look for "/portable" at the root. A directory named
    // "portable" does not count, since isFile() is false for it.
    if (programFolder.isEmpty() || !QFileInfo(programFolder + QStringLiteral("/portable")).isFile()) {
        return QString();
    }
    return programFolder + QStringLiteral("/Notes");
}

} // namespace notara
