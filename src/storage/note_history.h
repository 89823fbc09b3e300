#pragma once

#include "storage/sqlite.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace notara {

// Earlier versions of the notes, kept in a database file of their own beside the notes
// ("history.sqlite3"), attached to the notes' connection under the name "history". A version goes
// into the same transaction as the save it belongs to, and SQLite commits the two files together:
// there is never a version of a save that did not happen, nor a save without its version. The notes'
// own file holds nothing of it, so a Notara that knows no history opens the folder as before.
inline constexpr const char* kHistoryFileName = "history.sqlite3";

// One version of a note: the whole note as its compact JSON payload, as it was at `madeAt`.
struct NoteVersion {
    // Unique on every device, so that versions made on two PCs never collide.
    std::string id;
    std::string noteId;
    // The versions this one was made from: the note's newest version before it here, or more than
    // one where two lines of versions were merged. Empty for a note's first version.
    std::vector<std::string> parents;
    // Microseconds since the epoch, UTC.
    std::int64_t madeAt = 0;
    // Why it was kept (see VersionReason in the workspace): a short ASCII word.
    std::string reason;
    std::string payload;

    bool operator==(const NoteVersion&) const = default;
};

// A version as listed: everything but its payload, and the payload's stored size.
struct VersionEntry {
    std::string id;
    std::string noteId;
    std::vector<std::string> parents;
    std::int64_t madeAt = 0;
    std::string reason;
    std::int64_t storedBytes = 0;

    bool operator==(const VersionEntry&) const = default;
};

// A fresh version id: 128 random bits as 32 hex digits.
std::string newVersionId();

// A version's parents as one column: the ids separated by spaces (ids never hold one), and back.
std::string joinParents(const std::vector<std::string>& parents);
std::vector<std::string> splitParents(std::string_view joined);

// The history database of a connection, attached as "history". The notes' connection attaches it
// only while it is used: a transaction over two files costs every keystroke's save a lock and a
// read of the second file, even when nothing is written to it.
class NoteHistory {
public:
    // Attaches the history file of `folder` to `database` (which must be outside a transaction),
    // creating it when it is absent, and leaves it attached. Raises when the file cannot be opened
    // or is not one this program made; the database is then left as it was.
    static void attach(const SqliteDatabase& database, const QString& folder);
    static void detach(const SqliteDatabase& database) noexcept;

    // Over a database that has the history attached already.
    explicit NoteHistory(const SqliteDatabase& database) : database_(database) {}
    // Attaches the history file of `folder` (known to be a good one) for the life of this object,
    // unless `attachments` says it is attached already; they count the users of the attachment.
    NoteHistory(const SqliteDatabase& database, const QString& folder, int& attachments);
    ~NoteHistory();
    NoteHistory(const NoteHistory&) = delete;
    NoteHistory& operator=(const NoteHistory&) = delete;

    // Inside the caller's transaction. A version whose id is already kept is left as it is.
    void insert(std::span<const NoteVersion> versions) const;
    // The versions of one note, newest first.
    std::vector<VersionEntry> versionsOf(std::string_view noteId) const;
    // The newest version of one note with its payload, if it has one.
    std::optional<std::pair<VersionEntry, std::string>> newestOf(std::string_view noteId) const;
    // Every version of every note, oldest first, without payloads.
    std::vector<VersionEntry> allVersions() const;
    // The payload of one version; nothing when it is not kept (or cannot be read back).
    std::optional<std::string> payloadOf(std::string_view versionId) const;
    // Calls `each(entry, payload)` for every version of `noteId` (every note when empty), newest
    // first; stops when `each` gives false.
    template <typename Each> void forEachPayload(std::string_view noteId, Each&& each) const;
    // Each in its own transaction unless the caller has one open.
    void remove(std::span<const std::string> versionIds) const;
    void removeNote(std::string_view noteId) const;

    // The stored form of a payload, and back; nothing for bytes that are not one.
    static std::string pack(std::string_view payload);
    static std::optional<std::string> unpack(std::string_view stored);

private:
    void forEachRow(std::string_view noteId, const std::function<bool(const VersionEntry&, std::string_view)>& each) const;

    const SqliteDatabase& database_;
    int* attachments_ = nullptr;
};

template <typename Each> void NoteHistory::forEachPayload(std::string_view noteId, Each&& each) const {
    forEachRow(noteId, [&each](const VersionEntry& entry, std::string_view stored) {
        const std::optional<std::string> payload = unpack(stored);
        return !payload || each(entry, *payload);
    });
}

// Which versions the retention rules drop at `now`: every version is kept for 7 days, then the
// newest of each hour for 30 days, then the newest of each day; then, while the versions' stored
// bytes exceed `capBytes`, the oldest go first. A note's newest version is never dropped. `entries`
// in any order.
std::vector<std::string> versionsToThin(const std::vector<VersionEntry>& entries, std::int64_t now,
                                        std::int64_t capBytes);

} // namespace notara
