#pragma once

#include <QHash>
#include <QString>

namespace notara {

// Environment variables by name; the process environment in the program, a table in tests.
using EnvironmentVariables = QHash<QString, QString>;

// The per-user base folder, the same rule on every platform: LOCALAPPDATA as it is when it is not
// blank, else USERPROFILE + "\AppData\Local". Raises FileSystemError "A permanent Windows user data
// directory is unavailable." when neither is usable.
QString windowsStorageBasePath(const EnvironmentVariables& environment);

// A leading "~" or "~/" becomes HOME when HOME is set and not empty; every other path, "~user"
// forms included, is returned unchanged.
QString expandUserPath(const QString& path, const EnvironmentVariables& environment);

// The program's own folder below the base folder. Paths are joined with "/" and not normalised.
QString applicationDirectoryPath(const QString& basePath);

// A portable copy of the program (one unpacked from the portable zip, for users who cannot install)
// has a file named "portable" beside the program and keeps everything the application folder would
// hold, the notes included, in a folder "Notes" beside itself. The path of that folder when the
// marker file is there, else an empty text (also for an empty program folder).
QString portableApplicationDirectoryPath(const QString& programFolder);

} // namespace notara
