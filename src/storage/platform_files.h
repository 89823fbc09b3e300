#pragma once

#include <QString>
#include <Qt>

#include <cstdint>
#include <string>
#include <string_view>

// The few file operations whose durable and atomic forms differ between Windows and POSIX systems.
// Everything above this seam is written once for both.
namespace notara::platform {

// Creates or truncates the file at `path`, writes `bytes`, forces them to the storage device and
// closes the file. Raises FileSystemError; the file may then hold part of the bytes.
void writeFileToDevice(const QString& path, std::string_view bytes);

// Puts the file `from` in the place of `to` in one step, so that `to` names either its old or its
// new content at every moment, and makes the change durable. `to` may be absent. Raises
// FileSystemError and leaves both paths as they were.
void replaceFileAtomically(const QString& from, const QString& to);

// Moves the file `from` to `to` in one step unless something already exists at `to`, and makes the
// move durable. Returns false, leaving both paths as they were, when `to` exists; raises
// FileSystemError on any other failure.
bool moveFileIfAbsent(const QString& from, const QString& to);

// The system calls of writeFileToDevice and replaceFileAtomically, in the order they are made.
enum class FileStep { create, write, sync, close, rename, folderSync };

// A test seam for failing writes: while a hook is set, it is asked before every step and a
// non-zero result makes that step fail with that error number, as the system would have. The
// program never sets one. Windows has no separate folder step.
using FileFaultHook = int (*)(FileStep step);
void setFileFaultHook(FileFaultHook hook);

// The name SQLite is to open the database file at `path` by, in UTF-8. On Windows the extended-length
// form ("\\?\C:\..."), which no 260-character limit applies to, and the first call makes SQLite's
// VFS for such names the default, unless something else (a test's VFS) has been made the default
// already; SQLite's plain Windows VFS takes no name past 1040 bytes of UTF-8. Elsewhere the path.
std::string sqliteFileName(const QString& path);

// Whether two paths that differ only in letter case name different files: not on Windows, whose
// file systems fold case; elsewhere they do.
Qt::CaseSensitivity fileNameCaseSensitivity();

// A number that tells running instances of the program apart.
std::int64_t currentProcessId();

// Whether a process with this number runs now, as far as this system can tell. A process that
// exists but may not be looked at counts as running.
bool isProcessRunning(std::int64_t processId);

// Tells the installer and the uninstaller of the program's folder that the program runs from there,
// for as long as this process lives, so that they ask the user to close it before they replace or
// remove its files (on Windows a running program's files are locked). The sign is a mutex named
// "Local\Notara " followed by the folder in lower case with "/" for "\", which the installer builds
// the same way from its own folder. Windows only; elsewhere nothing happens.
void markProgramFolderInUse();

} // namespace notara::platform
