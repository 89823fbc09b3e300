#include "storage/platform_files.h"

#include "model/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <string>
#include <utility>

namespace notara::platform {
namespace {

FileFaultHook faultHook = nullptr;

int injectedFault(FileStep step) {
    return faultHook != nullptr ? faultHook(step) : 0;
}

} // namespace

void setFileFaultHook(FileFaultHook hook) {
    faultHook = hook;
}

} // namespace notara::platform

#ifdef Q_OS_WIN

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <sqlite3.h>

#include <cstring>

namespace notara::platform {

namespace {

// The extended-length form of a path. Windows limits plain paths to 260 characters unless both the
// program's manifest and the system's settings allow more; "\\?\" lifts the limit everywhere, but
// Windows then takes the rest as it is, so it has to be absolute, with backslashes only and no "."
// or "..".
QString extendedLengthPath(const QString& path) {
    const QString absolute = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (absolute.startsWith(QStringLiteral("\\\\?\\")) || absolute.startsWith(QStringLiteral("\\\\.\\"))) {
        return absolute;
    }
    if (absolute.startsWith(QStringLiteral("\\\\"))) {
        // \\server\share\... is \\?\UNC\server\share\...
        return QStringLiteral("\\\\?\\UNC\\") + absolute.mid(2);
    }
    return QStringLiteral("\\\\?\\") + absolute;
}

std::wstring nativePath(const QString& path) {
    return extendedLengthPath(path).toStdWString();
}

[[noreturn]] void raiseLastError(const char* what, const QString& path, DWORD code = GetLastError()) {
    std::string message = std::string(what) + " (Windows error " + std::to_string(code) + ")";
    switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        throw StoreFullError(message, path);
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        throw ReadOnlyStoreError(message, path);
    default:
        throw FileSystemError(message, path);
    }
}

class HandleGuard {
public:
    explicit HandleGuard(HANDLE handle) : handle_(handle) {}
    ~HandleGuard() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
    }
    HandleGuard(const HandleGuard&) = delete;
    HandleGuard& operator=(const HandleGuard&) = delete;
    HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

private:
    HANDLE handle_;
};

// Virus scanners, indexers and sync clients open freshly written files for a moment; during that
// moment a replace fails with one of these codes and succeeds a little later.
bool isBrieflyHeld(DWORD code) {
    return code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION ||
           code == ERROR_UNABLE_TO_REMOVE_REPLACED || code == ERROR_UNABLE_TO_MOVE_REPLACEMENT;
}

} // namespace

void writeFileToDevice(const QString& path, std::string_view bytes) {
    const std::wstring target = nativePath(path);
    if (const int code = injectedFault(FileStep::create)) {
        raiseLastError("Could not create the file", path, DWORD(code));
    }
    const HANDLE handle =
        CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        raiseLastError("Could not create the file", path);
    }
    HandleGuard owner(handle);
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size() - offset, std::size_t(1) << 30));
        DWORD written = 0;
        if (const int code = injectedFault(FileStep::write)) {
            raiseLastError("Could not write the file", path, DWORD(code));
        }
        if (!WriteFile(handle, bytes.data() + offset, chunk, &written, nullptr)) {
            raiseLastError("Could not write the file", path);
        }
        offset += written;
    }
    if (const int code = injectedFault(FileStep::sync)) {
        raiseLastError("Could not flush the file", path, DWORD(code));
    }
    if (!FlushFileBuffers(handle)) {
        raiseLastError("Could not flush the file", path);
    }
    if (const int code = injectedFault(FileStep::close)) {
        raiseLastError("Could not close the file", path, DWORD(code));
    }
    if (!CloseHandle(owner.release())) {
        raiseLastError("Could not close the file", path);
    }
}

void replaceFileAtomically(const QString& from, const QString& to) {
    if (const int code = injectedFault(FileStep::rename)) {
        raiseLastError("Could not replace the file", to, DWORD(code));
    }
    const std::wstring source = nativePath(from);
    const std::wstring target = nativePath(to);
    // About 200 ms in all, long enough for a scanner to let go and short enough for a keystroke save.
    constexpr int kAttempts = 10;
    constexpr DWORD kPauseMilliseconds = 20;
    DWORD code = ERROR_SUCCESS;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (attempt > 0) {
            Sleep(kPauseMilliseconds);
        }
        const DWORD attributes = GetFileAttributesW(target.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            raiseLastError("Could not replace the file", to, ERROR_ALREADY_EXISTS);
        }
        // ReplaceFileW keeps the target's security and attributes; it refuses a missing target, and
        // MoveFileExW covers that case. Checking again on every attempt also covers a ReplaceFileW
        // that removed the target but could not rename the replacement.
        const BOOL done = attributes != INVALID_FILE_ATTRIBUTES
                              ? ReplaceFileW(target.c_str(), source.c_str(), nullptr,
                                             REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                              : MoveFileExW(source.c_str(), target.c_str(),
                                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (done) {
            return;
        }
        code = GetLastError();
        if (!isBrieflyHeld(code)) {
            break;
        }
    }
    raiseLastError("Could not replace the file", to, code);
}

bool moveFileIfAbsent(const QString& from, const QString& to) {
    // Without MOVEFILE_REPLACE_EXISTING the move refuses an existing target.
    if (MoveFileExW(nativePath(from).c_str(), nativePath(to).c_str(), MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) {
        return false;
    }
    raiseLastError("Could not move the file", to, code);
}

bool isProcessRunning(std::int64_t processId) {
    if (processId <= 0 || processId > std::int64_t(MAXDWORD)) {
        return false;
    }
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(processId));
    if (process == nullptr) {
        // No such process gives an invalid parameter; anything else (access denied) means it exists.
        return GetLastError() != ERROR_INVALID_PARAMETER;
    }
    // A process that has ended stays openable while anybody holds a handle to it.
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

std::string sqliteFileName(const QString& path) {
    // Once, before the first database opens; a connection keeps the VFS it was opened with.
    static const bool longNamesPreferred = [] {
        sqlite3_vfs* current = sqlite3_vfs_find(nullptr);
        sqlite3_vfs* longNames = sqlite3_vfs_find("win32-longpath");
        if (current != nullptr && longNames != nullptr && std::strcmp(current->zName, "win32") == 0) {
            sqlite3_vfs_register(longNames, 1);
        }
        return true;
    }();
    Q_UNUSED(longNamesPreferred);
    return extendedLengthPath(path).toStdString();
}

void markProgramFolderInUse() {
    std::wstring folder(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, folder.data(), DWORD(folder.size()));
    const auto lastSeparator = folder.find_last_of(L'\\', length);
    if (length == 0 || length >= folder.size() || lastSeparator == std::wstring::npos) {
        return;
    }
    folder.resize(lastSeparator);
    // Started through a long path, the program may see its own with the "\\?\" prefix.
    if (folder.starts_with(L"\\\\?\\")) {
        folder.erase(0, 4);
    }
    // A backslash in a mutex name would name a namespace; the case is Windows' own lower case, as
    // CharLower gives it to the installer.
    std::replace(folder.begin(), folder.end(), L'\\', L'/');
    CharLowerBuffW(folder.data(), DWORD(folder.size()));
    // The handle is never closed: the mutex lasts exactly as long as the process. A name past the
    // system's limit makes no mutex, and the installer then cannot tell.
    CreateMutexW(nullptr, FALSE, (L"Local\\Notara " + folder).c_str());
}

} // namespace notara::platform

#else // POSIX

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <system_error>
#include <unistd.h>

namespace notara::platform {

namespace {

[[noreturn]] void raiseErrno(const char* what, const QString& path, int code) {
    std::string message = std::string(what) + ": " + std::generic_category().message(code);
    switch (code) {
    case ENOSPC:
    case EDQUOT:
        throw StoreFullError(message, path);
    case EROFS:
    case EACCES:
    case EPERM:
        throw ReadOnlyStoreError(message, path);
    default:
        throw FileSystemError(message, path);
    }
}

class DescriptorGuard {
public:
    explicit DescriptorGuard(int fd) : fd_(fd) {}
    ~DescriptorGuard() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    DescriptorGuard(const DescriptorGuard&) = delete;
    DescriptorGuard& operator=(const DescriptorGuard&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

int openRetrying(const QByteArray& path, int flags, mode_t mode = 0) {
    int fd = -1;
    do {
        fd = ::open(path.constData(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int syncToDevice(int fd) {
#ifdef F_FULLFSYNC
    // fsync on macOS stops at the drive's cache; F_FULLFSYNC goes through it where supported.
    if (::fcntl(fd, F_FULLFSYNC) == 0) {
        return 0;
    }
#endif
    return ::fsync(fd);
}

// A rename is durable only once the folder entry itself reaches the device. The content is already
// in place and visible when this runs, so a folder that cannot be opened or synced (some file
// systems refuse fsync on folders) is not reported as a failed write.
void syncFolderOf(const QString& file) {
    if (injectedFault(FileStep::folderSync) != 0) {
        return;
    }
    const DescriptorGuard folder(openRetrying(QFile::encodeName(QFileInfo(file).absolutePath()), O_RDONLY));
    if (folder.get() >= 0) {
        syncToDevice(folder.get());
    }
}

// Codes of a file system that does not offer the operation at all.
bool isUnsupported(int code) {
    return code == EINVAL || code == ENOSYS || code == EOPNOTSUPP || code == EPERM;
}

} // namespace

void writeFileToDevice(const QString& path, std::string_view bytes) {
    if (const int code = injectedFault(FileStep::create)) {
        raiseErrno("Could not create the file", path, code);
    }
    DescriptorGuard file(openRetrying(QFile::encodeName(path), O_WRONLY | O_CREAT | O_TRUNC, 0666));
    if (file.get() < 0) {
        raiseErrno("Could not create the file", path, errno);
    }
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        if (const int code = injectedFault(FileStep::write)) {
            raiseErrno("Could not write the file", path, code);
        }
        const ssize_t written = ::write(file.get(), next, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            raiseErrno("Could not write the file", path, errno);
        }
        next += written;
        left -= std::size_t(written);
    }
    if (const int code = injectedFault(FileStep::sync)) {
        raiseErrno("Could not flush the file", path, code);
    }
    if (syncToDevice(file.get()) != 0) {
        raiseErrno("Could not flush the file", path, errno);
    }
    if (const int code = injectedFault(FileStep::close)) {
        raiseErrno("Could not close the file", path, code);
    }
    // close() may report a deferred write error (network file systems); it is not retried on EINTR
    // because the descriptor is released either way.
    if (::close(file.release()) != 0) {
        raiseErrno("Could not close the file", path, errno);
    }
}

bool moveFileIfAbsent(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    int code = 0;
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) {
        syncFolderOf(to);
        return true;
    }
    code = errno;
#endif
    // A hard link never replaces an existing name either; once it exists, the old name goes. A
    // system that stops in between leaves the same complete file under both names.
    if (code == 0 || isUnsupported(code)) {
        code = ::link(source.constData(), target.constData()) == 0 ? 0 : errno;
        if (code == 0) {
            ::unlink(source.constData());
            syncFolderOf(to);
            return true;
        }
    }
    // File systems without either (FAT, some network shares) get the plain rename after a test;
    // only two processes creating the same file in the same instant could then collide.
    if (isUnsupported(code)) {
        if (QFileInfo::exists(to)) {
            return false;
        }
        if (std::rename(source.constData(), target.constData()) == 0) {
            syncFolderOf(to);
            return true;
        }
        code = errno;
    }
    if (code == EEXIST) {
        return false;
    }
    raiseErrno("Could not move the file", to, code);
}

void replaceFileAtomically(const QString& from, const QString& to) {
    if (const int code = injectedFault(FileStep::rename)) {
        raiseErrno("Could not replace the file", to, code);
    }
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        raiseErrno("Could not replace the file", to, errno);
    }
    syncFolderOf(to);
}

bool isProcessRunning(std::int64_t processId) {
    if (processId <= 0 || processId > std::int64_t(std::numeric_limits<pid_t>::max())) {
        return false;
    }
    // Signal 0 only asks whether the process could be signalled; a process of another user
    // answers with EPERM, and still runs.
    return ::kill(pid_t(processId), 0) == 0 || errno == EPERM;
}

void markProgramFolderInUse() {}

std::string sqliteFileName(const QString& path) {
    return path.toStdString();
}

} // namespace notara::platform

#endif

namespace notara::platform {

std::int64_t currentProcessId() {
    return std::int64_t(QCoreApplication::applicationPid());
}

Qt::CaseSensitivity fileNameCaseSensitivity() {
#ifdef Q_OS_WIN
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

} // namespace notara::platform
