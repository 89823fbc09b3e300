#pragma once

#include "model/clock.h"
#include "model/errors.h"
#include "model/note.h"
#include "strings/app_strings.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace notara {

// One note as it comes over, with what a later import needs to recognise it again: the source's
// own identifier where the source has one, and a digest of its content otherwise (and always).
struct ImportedNote {
    Note note;
    QString sourceId;
    // SHA-256 of title, body and checklist, as 64 lowercase hexadecimal digits.
    QString contentKey;
    // How the report names the note: its title in the source, or its file.
    QString sourceName;
};

// Something that could not come over as it was, counted as AppStrings::importLoss words it.
struct ImportLossEntry {
    ImportLoss loss;
    std::size_t count = 0;
    // The source notes concerned, each once, in the order they were read.
    QStringList affectedNotes;
};

struct ImportReport {
    // Only losses that happened, in the order of ImportLoss.
    std::vector<ImportLossEntry> losses;

    // The lines of the preview's "could not come over" list, in the given language.
    QStringList lines(const AppStrings& strings) const;
};

struct ImportResult {
    ImportSourceKind kind = ImportSourceKind::keep;
    std::vector<ImportedNote> notes;
    ImportReport report;
};

// What the preview says arrives: notes, notes with a checklist, and the distinct tags and folders
// among them.
struct ImportCounts {
    std::size_t notes = 0;
    std::size_t checklists = 0;
    std::size_t tags = 0;
    std::size_t folders = 0;
};
ImportCounts countImported(const ImportResult& result);

// Called between notes with the work done and the work in all (0 when not known); answering false
// stops the reading with ImportCancelled.
using ImportProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

struct ImportOptions {
    // "ko" or "en": the language of automatic titles and of the archive folder's name.
    QString languageCode = QStringLiteral("en");
    // The import time: trashed notes count their days in the trash from it, and new identifiers
    // are taken from it.
    const Clock* clock = &systemClock();
    ImportProgress progress;
};

// A source that cannot be imported. Nothing is produced; `failure` says why, for the message.
class ImportError : public FormatError {
public:
    ImportError(ImportFailure failure, const std::string& message) : FormatError(message), failure_(failure) {}
    ImportFailure failure() const { return failure_; }

private:
    ImportFailure failure_;
};

// The progress callback asked to stop.
class ImportCancelled : public NotaraError {
public:
    ImportCancelled() : NotaraError("The import was cancelled.") {}
};

} // namespace notara
