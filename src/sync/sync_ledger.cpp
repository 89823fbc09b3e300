/*
 * Keeps the sync state in one SQLite file. Opening it creates the tables if there are none and
 * then checks them, which also fills in the device id; load copies the rows into a LedgerState in
 * memory, and write puts a LedgerWrite back as one transaction. Payloads stay in the file and are
 * fetched one by one by version id. The statements in write run in an order that decides the
 * outcome when one note or sequence appears in several of its lists.
 */
#include "sync/sync_ledger.h"

#include "model/errors.h"
#include "model/json.h"

#include <QDir>
#include <QFileInfo>

namespace notara::sync {

namespace {

// Stored at creation and compared at each opening. Changing this text makes every existing ledger
// fail checkSchema.
constexpr const char* kSchema = "notara-sync-ledger-1";
constexpr const char* kDamaged = "The sync state file is damaged or was not made by this program.";

// One transaction, rolled back unless committed: a commit of the ledger lands whole or not at all.
class Transaction {
public:
    explicit Transaction(const SqliteDatabase& database) : database_(database) {
        // IMMEDIATE takes SQLite's write lock at once, so a database locked by another writer
        // fails here and not halfway through the changes. If this raises, the destructor does not
        // run, as there is nothing to roll back.
        database_.execute("BEGIN IMMEDIATE");
    }
    // Also runs while an exception leaves the scope, where a second exception would end the
    // program; hence the quiet rollback.
    ~Transaction() {
        if (!committed_) {
            database_.rollbackQuietly();
        }
    }
    // A copy would run the destructor a second time for the same transaction.
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit() {
        database_.execute("COMMIT");
        // Set only once COMMIT has returned, so a COMMIT that raises is still rolled back.
        committed_ = true;
    }

private:
    const SqliteDatabase& database_;
    bool committed_ = false;
};

// Copies a column's text out of the row. SQLite may reuse that memory at the next step, so a view
// kept in the state would dangle.
std::string text(std::string_view view) {
    return std::string(view);
}

} // namespace

SyncLedger::SyncLedger(const QString& storageFolder) {
    const QString path = QDir(storageFolder).filePath(QLatin1String(SyncEngine::kLedgerFileName));
    // Asked before opening, because opening creates the file.
    const bool existed = QFileInfo::exists(path);
    try {
        database_ = SqliteDatabase::openReadWriteCreate(path.toStdString());
        // Makes SQLite wait for the disk at each commit. The setting belongs to the connection and
        // is not stored in the file, so it is made at every opening.
        database_.execute("PRAGMA synchronous = FULL");
        bool empty = true;
        database_.prepare("SELECT count(*) FROM sqlite_master").forEachRow([&](const SqliteStatement& row) {
            // sqlite_master has a row for each table and index, so a count of 0 means that no
            // schema was ever committed.
            empty = row.columnInteger(0) == 0;
        });
        if (empty) {
            // A file of 0 bytes is taken as new: it is what remains when an earlier start opened
            // the file but ended before the schema was committed. A file with content but no
            // tables is refused, so that nothing is written into it.
            if (existed && QFileInfo(path).size() > 0) {
                throw FormatError(kDamaged);
            }
            createSchema();
        }
        // Runs for a new ledger as well, since this is where deviceId_ gets its value.
        checkSchema();
    } catch (const FormatError&) {
        // Passed on as it is, so that a caller can tell a damaged file from one that cannot be
        // opened.
        throw;
    } catch (const FileSystemError&) {
        throw;
    } catch (const SqliteError& error) {
        throw FileSystemError(error.what(), path);
    }
}

void SyncLedger::createSchema() {
    // All tables and first values land together. If the program ends midway, the file has no
    // tables, and the next opening creates them anew instead of meeting half a schema.
    Transaction transaction(database_);
    {
        database_.execute("CREATE TABLE meta (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)");
        // payload is the one column that may be NULL: write empties it when a payload is dropped,
        // while the row stays to keep the version's links.
        database_.execute(
            "CREATE TABLE versions (id TEXT PRIMARY KEY NOT NULL, note_id TEXT NOT NULL, "
            "parents TEXT NOT NULL, made_at INTEGER NOT NULL, reason TEXT NOT NULL, payload BLOB)");
        database_.execute("CREATE INDEX versions_by_note ON versions (note_id)");
        // The key over both columns lets the same link be written again without a second row.
        database_.execute(
            "CREATE TABLE listed_ancestors (version_id TEXT NOT NULL, ancestor_id TEXT NOT NULL, "
            "PRIMARY KEY (version_id, ancestor_id))");
        database_.execute(
            "CREATE TABLE local_heads (note_id TEXT PRIMARY KEY NOT NULL, version_id TEXT NOT NULL, "
            "digest TEXT NOT NULL)");
        database_.execute(
            "CREATE TABLE peers (device TEXT PRIMARY KEY NOT NULL, applied INTEGER NOT NULL, "
            "substantive INTEGER NOT NULL, written_at INTEGER NOT NULL, acked INTEGER NOT NULL)");
        database_.execute("CREATE TABLE purges (note_id TEXT PRIMARY KEY NOT NULL, id TEXT NOT NULL, "
                          "parents TEXT NOT NULL, made_at INTEGER NOT NULL, reason TEXT NOT NULL)");
        database_.execute("CREATE TABLE conflicts (note_id TEXT PRIMARY KEY NOT NULL, winning TEXT NOT NULL, "
                          "other TEXT NOT NULL)");
        database_.execute(
            "CREATE TABLE own_files (sequence INTEGER PRIMARY KEY NOT NULL, name TEXT NOT NULL, "
            "snapshot INTEGER NOT NULL, substantive INTEGER NOT NULL)");
        // A plain INSERT: setting the same key twice here would raise. last_sync_at is not set, so
        // load leaves lastSyncAt empty until a first write gives it.
        const auto set = [&](const char* key, const std::string& value) {
            database_.prepare("INSERT INTO meta (key, value) VALUES (?1, ?2)")
                .bindText(1, key)
                .bindText(2, value)
                .run();
        };
        set("schema", kSchema);
        set("device", newVersionId());
        set("next_sequence", "1");
        set("sync_folder", "");
        set("published_applied", "{}");
    }
    transaction.commit();
}

void SyncLedger::checkSchema() {
    std::map<std::string, std::string> meta;
    // An SQLite file of another program may have no meta table. The query then fails, and that is
    // reported as damage, not as a file error.
    try {
        database_.prepare("SELECT key, value FROM meta").forEachRow([&](const SqliteStatement& row) {
            meta.emplace(text(row.columnText(0)), text(row.columnText(1)));
        });
    } catch (const SqliteError&) {
        throw FormatError(kDamaged);
    }
    // A missing device id, or one that is not 32 characters long, is refused here, before any sync
    // file can be written in its name.
    if (meta["schema"] != kSchema || !meta.count("device") || meta["device"].size() != 32) {
        throw FormatError(kDamaged);
    }
    deviceId_ = meta["device"];
}

LedgerState SyncLedger::load(Part part) const {
    try {
        // The program's own errors pass through unchanged. Others are turned into FormatError: a
        // next_sequence of "abc", for instance, makes std::stoull raise std::invalid_argument.
        return loadState(part);
    } catch (const NotaraError&) {
        throw;
    } catch (const std::exception&) {
        // A meta value that no commit writes: the file was changed by something else.
        throw FormatError(kDamaged);
    }
}

// Copies the tables into a fresh state. A meta key that is absent leaves its field at the default,
// and an unknown key is ignored.
LedgerState SyncLedger::loadState(Part part) const {
    LedgerState state;
    state.deviceId = deviceId_;
    database_.prepare("SELECT key, value FROM meta").forEachRow([&](const SqliteStatement& row) {
        const std::string key = text(row.columnText(0));
        const std::string value = text(row.columnText(1));
        if (key == "next_sequence") {
            state.nextSequence = std::stoull(value);
        } else if (key == "sync_folder") {
            state.syncFolder = QString::fromStdString(value);
        } else if (key == "last_sync_at") {
            state.lastSyncAt = std::stoll(value);
        } else if (key == "published_applied") {
            // Kept in a variable because items() only refers to the object. A stored {"d1":12}
            // becomes publishedApplied["d1"] = 12.
            const Json applied = parseJson(value);
            for (const auto& [device, upTo] : applied.items()) {
                state.publishedApplied[device] = upTo.get<std::uint64_t>();
            }
        }
    });
    if (part == Part::Everything) {
        database_.prepare("SELECT id, note_id, parents, made_at, reason FROM versions")
            .forEachRow([&](const SqliteStatement& row) {
                state.versions.emplace(text(row.columnText(0)), KnownVersion{text(row.columnText(1)),
                                                                             splitParents(row.columnText(2)),
                                                                             row.columnInteger(3),
                                                                             text(row.columnText(4)),
                                                                             {}});
            });
        // Must follow the loading of the versions, whose entries it extends. A link whose version
        // has no row is skipped.
        database_.prepare("SELECT version_id, ancestor_id FROM listed_ancestors")
            .forEachRow([&](const SqliteStatement& row) {
                const auto found = state.versions.find(text(row.columnText(0)));
                if (found != state.versions.end()) {
                    found->second.listedAncestors.push_back(text(row.columnText(1)));
                }
            });
        database_.prepare("SELECT note_id, version_id, digest FROM local_heads")
            .forEachRow([&](const SqliteStatement& row) {
                state.localHeads.emplace(text(row.columnText(0)),
                                         LocalHead{text(row.columnText(1)), text(row.columnText(2))});
            });
    }
    database_.prepare("SELECT device, applied, substantive, written_at, acked FROM peers")
        .forEachRow([&](const SqliteStatement& row) {
            // SQLite integers are signed, so write casts sequences to int64 and this casts them
            // back; the round trip gives the same number.
            state.peers.emplace(text(row.columnText(0)),
                                PeerState{std::uint64_t(row.columnInteger(1)),
                                          std::uint64_t(row.columnInteger(2)), row.columnInteger(3),
                                          std::uint64_t(row.columnInteger(4))});
        });
    if (part == Part::Everything) {
        database_.prepare("SELECT note_id, id, parents, made_at, reason FROM purges")
            .forEachRow([&](const SqliteStatement& row) {
                // NoteVersion begins with the version id and then the note id, while the query
                // gives note_id first; hence column 1 before column 0. A purge is stored without a
                // payload.
                NoteVersion purge{text(row.columnText(1)),         text(row.columnText(0)),
                                  splitParents(row.columnText(2)), row.columnInteger(3),
                                  text(row.columnText(4)),         {}};
                state.purges.emplace(purge.noteId, std::move(purge));
            });
    }
    database_.prepare("SELECT note_id, winning, other FROM conflicts")
        .forEachRow([&](const SqliteStatement& row) {
            state.conflicts.emplace(
                text(row.columnText(0)),
                SyncConflict{text(row.columnText(0)), text(row.columnText(1)), text(row.columnText(2))});
        });
    database_.prepare("SELECT sequence, name, snapshot, substantive FROM own_files")
        .forEachRow([&](const SqliteStatement& row) {
            state.ownFiles.emplace(
                std::uint64_t(row.columnInteger(0)),
                OwnFile{text(row.columnText(1)), row.columnInteger(2) != 0, row.columnInteger(3) != 0});
        });
    return state;
}

// Gives nothing both for an unknown id and for a version whose payload was dropped. The id is the
// primary key, so at most one row matches.
std::optional<std::string> SyncLedger::payloadOf(const std::string& versionId) const {
    std::optional<std::string> payload;
    database_.prepare("SELECT payload FROM versions WHERE id = ?1 AND payload IS NOT NULL")
        .bindText(1, versionId)
        .forEachRow([&](const SqliteStatement& row) { payload = text(row.columnBlob(0)); });
    return payload;
}

std::set<std::string> SyncLedger::idsWithPayload() const {
    std::set<std::string> ids;
    database_.prepare("SELECT id FROM versions WHERE payload IS NOT NULL")
        .forEachRow([&](const SqliteStatement& row) { ids.insert(text(row.columnText(0))); });
    return ids;
}

void SyncLedger::write(const LedgerWrite& changes) {
    Transaction transaction(database_);
    {
        const auto setMeta = [&](const char* key, const std::string& value) {
            database_.prepare("INSERT OR REPLACE INTO meta (key, value) VALUES (?1, ?2)")
                .bindText(1, key)
                .bindText(2, value)
                .run();
        };
        // Comes first, so that peers and files given in the same write land in the emptied tables.
        // Versions, heads, purges and conflicts stay, as they belong to the notes and not to the
        // folder.
        if (changes.resetFolder) {
            database_.execute("DELETE FROM peers");
            database_.execute("DELETE FROM own_files");
        }
        // Written on every call, unlike the other meta values: the caller must fill in syncFolder
        // each time, or the stored path is cleared.
        setMeta("sync_folder", changes.syncFolder.toStdString());
        // 0 stands for "leave it as it is"; the sequences start at 1.
        if (changes.nextSequence != 0) {
            setMeta("next_sequence", std::to_string(changes.nextSequence));
        }
        if (changes.lastSyncAt) {
            setMeta("last_sync_at", std::to_string(*changes.lastSyncAt));
        }
        // The map replaces the stored one as a whole, so a device left out of it is forgotten. An
        // empty map stores {}, while no map changes nothing.
        if (changes.publishedApplied) {
            Json applied = Json::object();
            for (const auto& [device, upTo] : *changes.publishedApplied) {
                applied[device] = upTo;
            }
            setMeta("published_applied", applied.dump());
        }
        // A version already known keeps its row: giving it again changes nothing and does not
        // bring back a dropped payload.
        SqliteStatement insertVersion = database_.prepare(
            "INSERT OR IGNORE INTO versions (id, note_id, parents, made_at, reason, payload) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        for (const NoteVersion& v : changes.versions) {
            insertVersion.bindText(1, v.id)
                .bindText(2, v.noteId)
                .bindText(3, joinParents(v.parents))
                .bindInteger(4, v.madeAt);
            insertVersion.bindText(5, v.reason).bindBlob(6, v.payload).run();
        }
        SqliteStatement insertAncestor = database_.prepare(
            "INSERT OR IGNORE INTO listed_ancestors (version_id, ancestor_id) VALUES (?1, ?2)");
        for (const auto& [version, ancestors] : changes.listedAncestors) {
            for (const std::string& ancestor : ancestors) {
                insertAncestor.bindText(1, version).bindText(2, ancestor).run();
            }
        }
        // After the inserts, so a version that is both new and dropped in one write ends as a row
        // with links and no payload.
        SqliteStatement dropPayload = database_.prepare("UPDATE versions SET payload = NULL WHERE id = ?1");
        for (const std::string& id : changes.droppedPayloads) {
            dropPayload.bindText(1, id).run();
        }
        // Also after the inserts, so versions of the note that came in the same write are deleted
        // too. The first purge stored for a note stays; a later one is ignored, but the deletes
        // run again.
        for (const NoteVersion& purge : changes.purges) {
            database_
                .prepare("INSERT OR IGNORE INTO purges (note_id, id, parents, made_at, reason) "
                         "VALUES (?1, ?2, ?3, ?4, ?5)")
                .bindText(1, purge.noteId)
                .bindText(2, purge.id)
                .bindText(3, joinParents(purge.parents))
                .bindInteger(4, purge.madeAt)
                .bindText(5, purge.reason)
                .run();
            // A purged note's versions and links go with it: nothing of it may come back.
            database_
                .prepare("DELETE FROM listed_ancestors WHERE version_id IN "
                         "(SELECT id FROM versions WHERE note_id = ?1)")
                .bindText(1, purge.noteId)
                .run();
            // Only after the links are gone: the statement above finds them through the rows of
            // versions, and would find none once these are deleted.
            for (const char* table :
                 {"DELETE FROM versions WHERE note_id = ?1", "DELETE FROM local_heads WHERE note_id = ?1",
                  "DELETE FROM conflicts WHERE note_id = ?1"}) {
                database_.prepare(table).bindText(1, purge.noteId).run();
            }
        }
        // Runs after the purges, as the conflicts below do. A head given for a note purged in the
        // same write would be stored again, so the caller must leave such notes out.
        SqliteStatement setHead = database_.prepare(
            "INSERT OR REPLACE INTO local_heads (note_id, version_id, digest) VALUES (?1, ?2, ?3)");
        for (const auto& [noteId, head] : changes.localHeads) {
            setHead.bindText(1, noteId).bindText(2, head.versionId).bindText(3, head.digest).run();
        }
        SqliteStatement setPeer =
            database_.prepare("INSERT OR REPLACE INTO peers (device, applied, substantive, written_at, "
                              "acked) VALUES (?1, ?2, ?3, ?4, ?5)");
        // Replaces the whole row, so each PeerState must carry all its values, not only the
        // changed one.
        for (const auto& [device, peer] : changes.peers) {
            setPeer.bindText(1, device)
                .bindInteger(2, std::int64_t(peer.applied))
                .bindInteger(3, std::int64_t(peer.substantive))
                .bindInteger(4, peer.lastWrittenAt)
                .bindInteger(5, std::int64_t(peer.ackedHere))
                .run();
        }
        // Clearing goes before setting: a note in both lists ends up with its new mark.
        for (const std::string& noteId : changes.clearedConflicts) {
            database_.prepare("DELETE FROM conflicts WHERE note_id = ?1").bindText(1, noteId).run();
        }
        for (const SyncConflict& conflict : changes.conflicts) {
            database_
                .prepare("INSERT OR REPLACE INTO conflicts (note_id, winning, other) VALUES (?1, ?2, ?3)")
                .bindText(1, conflict.noteId)
                .bindText(2, conflict.winningVersion)
                .bindText(3, conflict.otherVersion)
                .run();
        }
        for (const auto& [sequence, file] : changes.newOwnFiles) {
            database_
                .prepare("INSERT OR REPLACE INTO own_files (sequence, name, snapshot, substantive) "
                         "VALUES (?1, ?2, ?3, ?4)")
                .bindInteger(1, std::int64_t(sequence))
                .bindText(2, file.name)
                .bindInteger(3, file.snapshot ? 1 : 0)
                .bindInteger(4, file.substantive ? 1 : 0)
                .run();
        }
        // Removal comes last, so a sequence that is both new and removed in one write ends up
        // without a row.
        for (const std::uint64_t sequence : changes.removedOwnFiles) {
            database_.prepare("DELETE FROM own_files WHERE sequence = ?1")
                .bindInteger(1, std::int64_t(sequence))
                .run();
        }
    }
    transaction.commit();
}

// Removes only the mark; the versions it names stay. A single statement is its own transaction in
// SQLite, and a note without a mark is no error.
void SyncLedger::dismissConflict(const std::string& noteId) {
    database_.prepare("DELETE FROM conflicts WHERE note_id = ?1").bindText(1, noteId).run();
}

} // namespace notara::sync
