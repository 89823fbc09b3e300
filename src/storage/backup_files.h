#pragma once

#include "model/clock.h"
#include "model/errors.h"
#include "model/json.h"
#include "storage/atomic_file.h"
#include "storage/task_progress.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace notara {

inline constexpr int kBackupFormatVersion = 2;

// The largest backup file a restore reads: many times what years of notes take, yet small enough
// that reading and checking it cannot exhaust the memory of an ordinary computer.
inline constexpr std::int64_t kMaxBackupFileBytes = std::int64_t(256) << 20;

// The stages of reading a backup for a restore, as TaskProgress reports them: the bytes read
// (counted against the file's size), then the checks (of unknown length).
enum BackupReadStage : int { kBackupReading = 0, kBackupChecking = 1 };

// A file larger than kMaxBackupFileBytes, refused before it is read.
class BackupTooLarge : public FileSystemError {
public:
    explicit BackupTooLarge(const QString& path) : FileSystemError("The backup file is too large.", path) {}
};

// The bytes of a backup file for a restore. Only a regular file is read (or what a link names): a
// pipe would block until something writes to it and a device may never end. It must hold at most
// kMaxBackupFileBytes, or BackupTooLarge is raised; a file that grows while it is read is stopped
// at the limit all the same. Reads in chunks, reporting to `progress` and stopping with
// OperationCancelled when it is cancelled. Other failures raise FileSystemError.
QByteArray readBackupFile(const QString& path, TaskProgress* progress = nullptr);

// The text a digest is taken over, independent of how a document was spaced or ordered: object
// members sorted by the UTF-16 code units of their keys, no white space, integers in decimal,
// floating-point numbers in their shortest exact form with ".0" when whole, and only the escapes
// \" \\ \b \t \n \f \r and lowercase \u00xx for the other control characters.
std::string canonicalJson(const Json& value);

// The SHA-256 digest of canonicalJson(content) as 64 lowercase hexadecimal digits.
std::string checksum(const Json& content);

// A backup document: "app", "formatVersion", "exportedAt", "notes", "settings" and "sha256", in
// that order, the digest covering {"notes", "settings"}. Raises the validation message of the
// first invalid payload, or FormatError "Expected a settings object." when `settings` is not an
// object (such a document could never be restored).
Json createBackup(Json payloads, Json settings, const Clock& clock);

// The path of a new recovery copy in the storage folder: "recovery/" + prefix + a time in
// microseconds + ".json", where the time is `time`, or the next free microsecond after it when a
// copy already has that name (a clock that stands still, two copies in one microsecond): a recovery
// copy never replaces an earlier one.
QString recoveryCopyPath(const QString& storageFolder, const QString& prefix, const DateTime& time);

struct NotaraBackup;

// Reads the backup file at `path` as a restore would and checks that it is the `document` just
// written: the same verified digest and the same number of notes. Raises FormatError (or the
// reader's errors) otherwise, so a backup is called saved only when it can be restored.
void verifyBackupFile(const QString& path, const Json& document);

// A backup read back: a version 2 document, a version 1 document or a bare array of payloads.
struct NotaraBackup {
    Json notes = Json::array();   // validated note payloads, in document order
    std::optional<Json> settings; // the settings object; none for version 1 and bare arrays
    // When the document says it was made ("exportedAt"); none for bare arrays and unreadable
    // times. Not covered by the digest: for showing only.
    std::optional<DateTime> exportedAt;
    // The verified digest of a version 2 document.
    std::optional<std::string> digest;

    // Raises FormatError: the JSON reader's error for text that is not JSON, "Unsupported backup.",
    // "Expected a note list.", a payload validation message, or "Backup integrity check failed.".
    // With `progress`, stops with OperationCancelled once it is cancelled.
    static NotaraBackup parse(std::string_view utf8Text, const TaskProgress* progress = nullptr);
    // The same checks, with each valid note payload handed to `eachNote` in document order as it is
    // read instead of kept in `notes`: the text is never decoded as one tree, so what a restore
    // holds is the text and what `eachNote` keeps. Whatever `eachNote` was given is to be dropped
    // when this raises, since the document may fail after it (a later note, the digest).
    static NotaraBackup read(std::string_view utf8Text, const TaskProgress* progress,
                             const std::function<void(Json payload)>& eachNote);
};

} // namespace notara
