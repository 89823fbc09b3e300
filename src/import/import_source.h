#pragma once

#include "import/import_result.h"

#include <QString>

namespace notara {

// A source recognised by its content: what kind of export it is and the file or folder to read.
struct ImportSource {
    ImportSourceKind kind = ImportSourceKind::keep;
    // For a Takeout folder its Keep folder, for a Simplenote export folder its notes.json, for a
    // Sticky Notes folder its plum.sqlite; otherwise the path chosen.
    QString path;
    bool isZip = false;
};

// Looks at the file or folder the user chose and says what it is, by what it holds rather than by
// its name: a Google Keep Takeout (the folder, its Keep folder or the zip), a Simplenote export
// (notes.json, its folder or the zip), an Evernote .enex, a Windows Sticky Notes plum.sqlite (or its
// folder), or a folder of .txt and .md files. Raises ImportError: notaraBackup for a file of
// Notara's own backup format (that goes through Restore), unrecognised for anything else, notFound
// when the path cannot be read, and what the zip reader raises for a damaged or unsafe archive.
ImportSource detectSource(const QString& path);

// Both run on whichever thread calls them (an import runs on a worker, off the window's thread) and
// share nothing with other threads but what options.progress itself touches.

// Reads every note of the source, calling options.progress between notes. Changes nothing on
// disk: a Sticky Notes database is copied with its write-ahead log to a temporary folder and the
// copy opened read-only. Raises ImportError when the source as a whole cannot be read (and then
// nothing is produced), ImportCancelled when the progress callback said to stop.
ImportResult readSource(const ImportSource& source, const ImportOptions& options);

} // namespace notara
