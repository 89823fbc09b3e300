#pragma once

#include "import/import_result.h"
#include "model/clock.h"

#include <QString>

#include <optional>
#include <unordered_map>

namespace notara {

// Which note each note an import brought over became, so that importing the same source again
// leaves out what is already here. It lives in a file of its own beside the notes
// ("imported-notes.json"): the notes' rows and the backup keep exactly their format, and the keys
// are not the history's to thin or to clear with a note's versions. Losing the file costs nothing
// but a duplicate on the next import.
class ImportLedger {
public:
    static constexpr const char* kFileName = "imported-notes.json";

    // The ledger of a storage folder; empty when it has none or it cannot be read.
    static ImportLedger read(const QString& folder);
    // Replaces the folder's file; raises what the write raised.
    void write(const QString& folder, const Clock& clock) const;

    // The note an earlier import made of this source note, as it was then: by the source's own
    // identifier where it has one, and always by the digest of its content, so that a note changed
    // in the source since comes over again.
    std::optional<QString> noteFor(ImportSourceKind kind, const ImportedNote& imported) const;
    void record(ImportSourceKind kind, const ImportedNote& imported, const QString& noteId);

    // The source an import brought `noteId` from, when one did.
    std::optional<ImportSourceKind> sourceOf(const QString& noteId) const;

    std::size_t size() const { return notes_.size(); }

private:
    static QString keyOf(ImportSourceKind kind, const QString& sourceId, const QString& contentKey);

    // Key (source, source id, content digest) to note id.
    std::unordered_map<QString, QString> notes_;
};

} // namespace notara
