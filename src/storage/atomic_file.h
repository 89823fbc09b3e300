#pragma once

#include "model/clock.h"

#include <QByteArray>
#include <QString>

#include <string_view>

namespace notara {

// Replaces the content of the file at `path` with `text` (UTF-8) so that a reader finds either the
// old or the new complete text, at every moment and after a crash. Missing folders are created.
// The text goes to `path` + "." + <process id>_<microseconds> + ".tmp" first, reaches the storage
// device and then takes the place of the file in one step. Raises FileSystemError with the old
// content in place and no temporary file left behind. The clock only feeds the temporary name.
void writeAtomicText(const QString& path, std::string_view text, const Clock& clock);
void writeAtomicText(const QString& path, const QString& text, const Clock& clock);
inline void writeAtomicText(const QString& path, const char* text, const Clock& clock) {
    writeAtomicText(path, std::string_view(text), clock);
}

// The whole content of a file. Raises FileSystemError("The file could not be read.", path).
QByteArray readFileBytes(const QString& path);

} // namespace notara
