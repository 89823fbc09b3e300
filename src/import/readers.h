#pragma once

#include "import/note_draft.h"

#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <optional>
#include <string_view>

// The readers of each source's own format, below the detection and the files: each turns what it
// is given into notes and losses in the context, and is what the fuzz targets drive.
namespace notara::import_detail {

// One note file of a Google Keep Takeout. False when the JSON is no Keep note (Takeout puts other
// JSON beside the notes); a note file that cannot be read is counted and skipped.
bool readKeepNote(std::string_view json, const QString& fileName, ImportContext& context);

// A Simplenote notes.json. Raises ImportError (malformed) when the document is no such export;
// a note of it that cannot be read is counted and skipped.
void readSimplenote(std::string_view json, ImportContext& context);

// An Evernote .enex export, read as it streams in. Raises ImportError (malformed) on XML that is
// not well-formed, on a document type with declarations of its own (what entity bombs need), and
// on a document that is no export.
void readEnex(QIODevice& device, ImportContext& context);

// The body of one Evernote note (ENML) into `draft`: text, styles, check boxes, and the losses.
void readEnml(const QString& enml, ImportContext& context, NoteDraft& draft);

// A rich text body written as HTML (Keep's textContentHtml): its styles into `draft` and its losses
// counted, but only when its text is exactly `plainText`, the source's own plain form of it; false
// (and nothing changed) otherwise, so the plain text is never traded for a misread.
bool readHtmlBody(const QString& html, const QString& plainText, ImportContext& context, NoteDraft& draft);

// One row of the Note table of Windows Sticky Notes, as far as it is read.
struct StickyNoteRow {
    QString id;
    QString text;
    QString theme;
    std::optional<std::int64_t> createdAt; // .NET ticks: 100 ns since 0001-01-01 UTC
    std::optional<std::int64_t> updatedAt;
    bool isDeleted = false;
};
void readStickyNoteRow(const StickyNoteRow& row, ImportContext& context);
// The rows of a database file, which must already be a private copy: it is opened read-only.
// Raises ImportError: unrecognised for a database without Sticky Notes' table, damaged for a file
// SQLite cannot read.
void readStickyNotesDatabase(const QString& copyPath, ImportContext& context);

// One .txt or .md file of a folder: `relativePath` is its path below the chosen folder.
struct TextFile {
    QString relativePath;
    QByteArrayView bytes;
    std::optional<DateTime> createdAt;
    std::optional<DateTime> updatedAt;
};
void readTextFile(const TextFile& file, ImportContext& context);

// Local time of a .NET tick count, or nothing outside the range of note times.
std::optional<DateTime> fromDotNetTicks(std::int64_t ticks);

} // namespace notara::import_detail
