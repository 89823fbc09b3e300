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

} // namespace notara
