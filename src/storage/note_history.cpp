/*
 * Keeps packed note payloads as rows of one table in a second SQLite database, and works out which
 * rows may be discarded. Writes pass from insert through pack into the table; payloads come back
 * through forEachRow, which forEachPayload wraps with unpack. The queries name the schema
 * "history", so it must be attached before they run, either by attach or by the counting
 * constructor. Objects built on one counter share a single attachment, and the last one destroyed
 * detaches it. versionsToThin touches no database: it takes listed entries and returns ids in the
 * form remove accepts.
 */
#include "storage/note_history.h"

#include "model/errors.h"

#include <QByteArray>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <map>
#include <set>

namespace notara {

namespace {

// Runs `work` in a transaction of its own unless the caller has one open.
template <typename Work> void inTransaction(const SqliteDatabase& database, Work&& work) {
    // SQLite does not nest BEGIN, so the work joins an open transaction. If it then throws,
    // rolling back is left to whoever opened that transaction.
    if (database.inTransaction()) {
        work();
        return;
    }
    // IMMEDIATE takes the write lock up front, so a locked database fails here and not halfway
    // through the work.
    database.execute("BEGIN IMMEDIATE");
    try {
        work();
        database.execute("COMMIT");
    } catch (...) {
        database.rollbackQuietly();
        throw;
    }
}

// The schema, in the attached database ("history.") or in a connection of the file's own ("").
void createSchema(const SqliteDatabase& database, const std::string& schema) {
    database.execute("CREATE TABLE IF NOT EXISTS " + schema +
                     "versions (id TEXT PRIMARY KEY NOT NULL, note_id TEXT NOT NULL, parents TEXT NOT NULL, "
                     "made_at INTEGER NOT NULL, reason TEXT NOT NULL, payload BLOB NOT NULL)");
    // The schema prefix belongs on the index name; SQLite looks for the table in that same
    // database and accepts no prefix after ON.
    database.execute("CREATE INDEX IF NOT EXISTS " + schema + "versions_by_note ON versions (note_id, made_at)");
    // The version is written in the same transaction as the table and index, so a file that reads
    // 1 has both.
    database.execute("PRAGMA " + schema + "user_version = 1");
}

constexpr const char* kInsert =
    "INSERT OR IGNORE INTO history.versions (id, note_id, parents, made_at, reason, payload) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6)";
// entryOf reads these columns by position, and forEachRow appends the payload after them as column
// 6. A change of order here has to be made in both.
constexpr const char* kListColumns = "SELECT id, note_id, parents, made_at, reason, length(payload) AS bytes";

// In microseconds, the unit of madeAt: 3,600 seconds times 1,000,000.
constexpr std::int64_t kHour = 3'600'000'000LL;
constexpr std::int64_t kDay = 24 * kHour;

VersionEntry entryOf(const SqliteStatement& row) {
    return VersionEntry{std::string(row.columnText(0)), std::string(row.columnText(1)),
                        splitParents(row.columnText(2)), row.columnInteger(3), std::string(row.columnText(4)),
                        row.columnInteger(5)};
}

void attachFile(const SqliteDatabase& database, const QString& folder) {
    const QString file = folder + QStringLiteral("/") + QLatin1String(kHistoryFileName);
    // The path is bound, never spliced into the statement.
    database.prepare("ATTACH DATABASE ?1 AS history").bindText(1, file.toStdString()).run();
}

} // namespace

std::string joinParents(const std::vector<std::string>& parents) {
    std::string joined;
    for (const std::string& parent : parents) {
        if (!joined.empty()) {
            joined += ' ';
        }
        joined += parent;
    }
    return joined;
}

// Empty pieces are skipped: "a  b" with two spaces gives "a", then an empty piece, then "b". An
// empty column gives no parents, which is what joinParents writes for an empty list.
std::vector<std::string> splitParents(std::string_view joined) {
    std::vector<std::string> parents;
    while (!joined.empty()) {
        const std::size_t space = joined.find(' ');
        const std::string_view part = joined.substr(0, space);
        if (!part.empty()) {
            parents.emplace_back(part);
        }
        if (space == std::string_view::npos) {
            break;
        }
        joined.remove_prefix(space + 1);
    }
    return parents;
}

// Each 32-bit word gives eight digits, lowest four bits first, so 0x1234abcd becomes "dcba4321".
// The order does not matter, since the id is only compared as text.
std::string newVersionId() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    id.reserve(32);
    for (int word = 0; word < 4; ++word) {
        std::uint32_t bits = QRandomGenerator::system()->generate();
        for (int digit = 0; digit < 8; ++digit) {
            id += kHex[bits & 0xFU];
            bits >>= 4U;
        }
    }
    return id;
}

void NoteHistory::attach(const SqliteDatabase& database, const QString& folder) {
    const QString file = folder + QStringLiteral("/") + QLatin1String(kHistoryFileName);
    const std::string path = file.toStdString();
    if (!QFileInfo::exists(file)) {
        // An attached file opens as the notes' own does, which never creates one; it is made
        // complete on a connection of its own first.
        SqliteDatabase created = SqliteDatabase::openReadWriteCreate(path);
        created.execute("PRAGMA synchronous = FULL");
        inTransaction(created, [&] { createSchema(created, ""); });
    }
    // From here on the file is attached, so every failure below has to pass through the detach in
    // the catch block.
    attachFile(database, folder);
    try {
        std::int64_t version = -1;
        database.prepare("PRAGMA history.user_version").forEachRow([&](const SqliteStatement& row) {
            version = row.columnInteger(0);
        });
        // Anything but the program's own table and index is a file some other program made.
        bool foreign = false;
        // The TEXT primary key makes SQLite add an index of its own, named with the 16 characters
        // "sqlite_autoindex" and a suffix, so that prefix is accepted too.
        database.prepare("SELECT type, name FROM history.sqlite_master").forEachRow([&](const SqliteStatement& row) {
            const std::string_view name = row.columnText(1);
            foreign = foreign || (name != "versions" && name != "versions_by_note" &&
                                  name.substr(0, 16) != "sqlite_autoindex");
        });
        if (foreign || version < 0 || version > 1) {
            throw FormatError("The history file was not made by this version of Notara.");
        }
        // Zero is what SQLite reports for a file whose version was never set, such as an empty
        // one. The schema is completed in place.
        if (version == 0) {
            inTransaction(database, [&] { createSchema(database, "history."); });
        }
    } catch (...) {
        detach(database);
        throw;
    }
}

// Called from a destructor and from a catch block, where a second exception would end the program
// or replace the first error.
void NoteHistory::detach(const SqliteDatabase& database) noexcept {
    try {
        database.execute("DETACH DATABASE history");
    } catch (...) {
        // Left attached, it is merely not used; the next attachment reuses nothing of it.
    }
}

NoteHistory::NoteHistory(const SqliteDatabase& database, const QString& folder, int& attachments)
    : database_(database), attachments_(&attachments) {
    if (attachments == 0) {
        attachFile(database, folder);
    }
    // Counted only once attaching has succeeded. If attachFile throws, the count is unchanged and
    // no destructor runs to lower it.
    ++attachments;
}

// The pointer is null for an object made over an existing attachment, which is then left alone.
// With two counting objects the count goes 1, 2, 1, 0, and only the last step detaches. The
// counter must outlive them.
NoteHistory::~NoteHistory() {
    if (attachments_ != nullptr && --*attachments_ == 0) {
        detach(database_);
    }
}

void NoteHistory::insert(std::span<const NoteVersion> versions) const {
    if (versions.empty()) {
        return;
    }
    // One prepared statement serves all rows. No transaction is opened here, so if a row fails,
    // the rows before it are undone only by the caller's rollback.
    SqliteStatement statement = database_.prepare(kInsert);
    for (const NoteVersion& version : versions) {
        statement.bindText(1, version.id)
            .bindText(2, version.noteId)
            .bindText(3, joinParents(version.parents))
            .bindInteger(4, version.madeAt)
            .bindText(5, version.reason)
            .bindBlob(6, pack(version.payload))
            .run();
    }
}

// Versions made in the same microsecond are ordered by rowid, the later insertion first.
std::vector<VersionEntry> NoteHistory::versionsOf(std::string_view noteId) const {
    std::vector<VersionEntry> entries;
    database_
        .prepare(std::string(kListColumns) +
                 " FROM history.versions WHERE note_id = ?1 ORDER BY made_at DESC, rowid DESC")
        .bindText(1, noteId)
        .forEachRow([&](const SqliteStatement& row) { entries.push_back(entryOf(row)); });
    return entries;
}

// Returning false ends the walk at the first payload handed over. forEachPayload passes over
// payloads that cannot be unpacked, so the result can be older than the first entry of versionsOf.
std::optional<std::pair<VersionEntry, std::string>> NoteHistory::newestOf(std::string_view noteId) const {
    std::optional<std::pair<VersionEntry, std::string>> newest;
    forEachPayload(noteId, [&](const VersionEntry& entry, const std::string& payload) {
        newest.emplace(entry, payload);
        return false;
    });
    return newest;
}

std::vector<VersionEntry> NoteHistory::allVersions() const {
    std::vector<VersionEntry> entries;
    database_.prepare(std::string(kListColumns) + " FROM history.versions ORDER BY made_at, rowid")
        .forEachRow([&](const SqliteStatement& row) { entries.push_back(entryOf(row)); });
    return entries;
}

std::optional<std::string> NoteHistory::payloadOf(std::string_view versionId) const {
    std::optional<std::string> payload;
    database_.prepare("SELECT payload FROM history.versions WHERE id = ?1")
        .bindText(1, versionId)
        .forEachRow([&](const SqliteStatement& row) { payload = unpack(row.columnBlob(0)); });
    return payload;
}

void NoteHistory::forEachRow(std::string_view noteId,
                             const std::function<bool(const VersionEntry&, std::string_view)>& each) const {
    SqliteStatement statement = database_.prepare(
        std::string(kListColumns) + ", payload FROM history.versions" +
        (noteId.empty() ? std::string() : std::string(" WHERE note_id = ?1")) + " ORDER BY made_at DESC, rowid DESC");
    // The statement has a ?1 only when a note was named, so there is nothing to bind otherwise.
    if (!noteId.empty()) {
        statement.bindText(1, noteId);
    }
    // The statement's own loop runs to its last row; once `each` gives false, this flag keeps the
    // later rows from being decoded or handed on.
    bool going = true;
    statement.forEachRow([&](const SqliteStatement& row) {
        if (going) {
            going = each(entryOf(row), row.columnBlob(6));
        }
    });
}

void NoteHistory::remove(std::span<const std::string> versionIds) const {
    if (versionIds.empty()) {
        return;
    }
    // One transaction around the loop makes the removal all or nothing. An id that is not stored
    // simply deletes no row.
    inTransaction(database_, [&] {
        SqliteStatement statement = database_.prepare("DELETE FROM history.versions WHERE id = ?1");
        for (const std::string& id : versionIds) {
            statement.bindText(1, id).run();
        }
    });
}

void NoteHistory::removeNote(std::string_view noteId) const {
    inTransaction(database_, [&] {
        database_.prepare("DELETE FROM history.versions WHERE note_id = ?1").bindText(1, noteId).run();
    });
}

// qCompress puts the uncompressed size in front as four big-endian bytes, which unpack reads
// before decompressing.
std::string NoteHistory::pack(std::string_view payload) {
    const QByteArray packed = qCompress(reinterpret_cast<const uchar*>(payload.data()), qsizetype(payload.size()));
    return std::string(packed.constData(), std::size_t(packed.size()));
}

std::optional<std::string> NoteHistory::unpack(std::string_view stored) {
    // qUncompress trusts the size the data announces; a damaged row must not make it reserve
    // gigabytes. A note's payload is far below this.
    constexpr std::uint32_t kLargestPayload = 512U << 20U;
    if (stored.size() < 4) {
        return std::nullopt;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(stored.data());
    // For example, the bytes 00 00 04 00 announce 1024.
    const std::uint32_t announced = (std::uint32_t(bytes[0]) << 24U) | (std::uint32_t(bytes[1]) << 16U) |
                                    (std::uint32_t(bytes[2]) << 8U) | std::uint32_t(bytes[3]);
    if (announced > kLargestPayload) {
        return std::nullopt;
    }
    const QByteArray payload = qUncompress(bytes, qsizetype(stored.size()));
    // qUncompress returns an empty array on failure as well, so an empty result counts as a
    // payload only when the announced size is zero.
    if (payload.isEmpty() && announced != 0) {
        return std::nullopt;
    }
    return std::string(payload.constData(), std::size_t(payload.size()));
}

// Works in two passes, by age and then by total size, and only names the ids; deleting them is the
// caller's step. The pointers and views used below refer into `entries`, which must stay unchanged
// meanwhile.
std::vector<std::string> versionsToThin(const std::vector<VersionEntry>& entries, std::int64_t now,
                                        std::int64_t capBytes) {
    // Newest first, so that the first version met in an hour or a day is the one kept.
    std::vector<const VersionEntry*> order;
    order.reserve(entries.size());
    for (const VersionEntry& entry : entries) {
        order.push_back(&entry);
    }
    // Entries with equal times keep their order in `entries`, so the one listed first counts as
    // the newer.
    std::stable_sort(order.begin(), order.end(),
                     [](const VersionEntry* a, const VersionEntry* b) { return a->madeAt > b->madeAt; });
    std::set<std::string_view> newestSeen;
    // Per note, the hours and days that already keep a version.
    std::set<std::pair<std::string_view, std::int64_t>> keptBuckets;
    std::vector<const VersionEntry*> kept;
    std::vector<std::string> dropped;
    std::set<const VersionEntry*> newest;
    for (const VersionEntry* entry : order) {
        if (newestSeen.insert(entry->noteId).second) {
            newest.insert(entry);
            kept.push_back(entry);
            continue;
        }
        const std::int64_t age = now - entry->madeAt;
        // Exactly seven days still counts as recent. A version dated after `now` has a negative
        // age and is kept here as well.
        if (age <= 7 * kDay) {
            kept.push_back(entry);
            continue;
        }
        // Hours and days of the calendar (UTC), not counted back from now: the version kept for an
        // hour stays the one kept at every later thinning. Day buckets are negative, so the two
        // kinds never share a number.
        const std::int64_t bucket = age <= 30 * kDay ? entry->madeAt / kHour : -(entry->madeAt / kDay) - 1;
        // Versions made 100 h 10 min and 100 h 50 min after the epoch share hour bucket 100, so
        // the second one met, the older, is dropped. Past 30 days both fall in day 4, bucket -5.
        // The extra -1 puts day 0 at -1, apart from hour 0.
        if (keptBuckets.insert({entry->noteId, bucket}).second) {
            kept.push_back(entry);
        } else {
            dropped.push_back(entry->id);
        }
    }
    // The cap covers the kept versions of all notes together, not each note separately.
    std::int64_t total = 0;
    for (const VersionEntry* entry : kept) {
        total += entry->storedBytes;
    }
    // Over the cap, the oldest go first; `kept` is newest first.
    for (auto it = kept.rbegin(); it != kept.rend() && total > capBytes; ++it) {
        // With stored sizes 50, 40 and 30, newest first, and a cap of 100, the total of 120 falls
        // to 90 once the 30 goes, and the loop ends. Newest versions are passed over, so the total
        // can stay above the cap when they alone exceed it.
        if (newest.count(*it) == 0) {
            total -= (*it)->storedBytes;
            dropped.push_back((*it)->id);
        }
    }
    return dropped;
}

} // namespace notara
