#include "storage/atomic_file.h"

#include "model/errors.h"
#include "storage/platform_files.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace notara {

void writeAtomicText(const QString& path, std::string_view text, const Clock& clock) {
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        throw FileSystemError("Could not create the folder.", folder);
    }

    // The process id keeps two instances apart, the time two quick writes of one instance.
    const QString temporary = path + "." + QString::number(platform::currentProcessId()) + "_" +
                              QString::number(clock.now().microsecondsSinceEpoch()) + ".tmp";
    const bool targetExisted = QFileInfo::exists(path);
    bool temporaryComplete = false;
    try {
        platform::writeFileToDevice(temporary, text);
        temporaryComplete = true;
        platform::replaceFileAtomically(temporary, path);
    } catch (...) {
        // A replace that failed halfway on some systems can leave the target gone; the complete
        // temporary file is then the only copy of anything and must survive.
        const bool onlyCopy = temporaryComplete && targetExisted && !QFileInfo::exists(path);
        if (!onlyCopy) {
            QFile::remove(temporary);
        }
        throw;
    }
}

QByteArray readFileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw FileSystemError("The file could not be read.", path);
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw FileSystemError("The file could not be read.", path);
    }
    return bytes;
}

void writeAtomicText(const QString& path, const QString& text, const Clock& clock) {
    const QByteArray utf8 = text.toUtf8();
    writeAtomicText(path, std::string_view(utf8.constData(), std::size_t(utf8.size())), clock);
}

} // namespace notara
