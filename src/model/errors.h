#pragma once

#include <QString>

#include <stdexcept>
#include <string>

namespace notara {

// Every error the core raises carries the message text that callers and tests compare against.
// The workspace never shows these texts; it shows a localized message of its own.
class NotaraError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Bad data: a malformed payload, backup, side file or markup.
class FormatError : public NotaraError {
public:
    using NotaraError::NotaraError;
};

// A refused operation, such as a save while another instance changed the notes.
class StateError : public NotaraError {
public:
    using NotaraError::NotaraError;
};

// A file-system failure, with the path it concerns (which may be empty).
class FileSystemError : public NotaraError {
public:
    FileSystemError(const std::string& message, QString path = {})
        : NotaraError(message), path_(std::move(path)) {}
    const QString& path() const { return path_; }

private:
    QString path_;
};

// The storage failures the program acts on differently, each a type of its own so that the reason
// is chosen by catching it; none is ever told apart by its message. Each keeps the base its kind of
// failure had, so whoever catches a StateError or a FileSystemError still catches it.

// The store's rows changed behind its back: another running copy saved since this one last read or
// wrote them.
class ChangedElsewhereError : public StateError {
public:
    using StateError::StateError;
};

// The database file is broken: its pages, its schema or a write that changed other rows than asked.
class DamagedStoreError : public FormatError {
public:
    using FormatError::FormatError;
};

// No space is left on the disk (or in the user's quota) for a write.
class StoreFullError : public FileSystemError {
public:
    using FileSystemError::FileSystemError;
};

// The folder or the file cannot be written: permissions, a read-only medium or attribute.
class ReadOnlyStoreError : public FileSystemError {
public:
    using FileSystemError::FileSystemError;
};

} // namespace notara
