#pragma once

// Threads: one SyncLedger belongs to the SyncEngine that opened it, on the sync worker.
//
// What this PC knows of the sync: its device id, the versions of every note it has seen (their
// links always, their payloads while they may still be a head or a merge base), which version each
// note held here equals, what it applied of every other PC, the purges, the conflict marks and the
// files it wrote. One SQLite file ("sync-state.sqlite3") in the storage folder; every change of a
// round is one transaction.

#include "storage/note_history.h"
#include "storage/sqlite.h"
#include "sync/sync_engine.h"

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace notara::sync {

// A known version without its payload.
struct KnownVersion {
    std::string noteId;
    std::vector<std::string> parents;
    std::int64_t madeAt = 0;
    std::string reason;
    std::vector<std::string> listedAncestors;
};

// What the ledger knows of another PC.
struct PeerState {
    // The highest sequence of its files applied here without a gap.
    std::uint64_t applied = 0;
    // The highest applied sequence of a file that carried entries: what this PC's own files
    // acknowledge (files that only acknowledge are not acknowledged in turn, or two PCs would
    // answer each other forever).
    std::uint64_t substantive = 0;
    // When its newest applied file was written, by its clock.
    std::int64_t lastWrittenAt = 0;
    // Up to which sequence of this PC's files it said it has applied.
    std::uint64_t ackedHere = 0;

    bool operator==(const PeerState&) const = default;
};

struct LocalHead {
    std::string versionId;
    // SHA-256 of the payload the store holds for the note.
    std::string digest;
};

struct OwnFile {
    std::string name;
    bool snapshot = false;
    bool substantive = false;
    std::int64_t writtenAt = 0;
    // Removed by compaction; still listed for when it was written.
    bool removed = false;
};

// Everything but the payloads, read at the start of a round.
struct LedgerState {
    std::string deviceId;
    std::uint64_t nextSequence = 1;
    QString syncFolder;
    std::optional<std::int64_t> lastSyncAt;
    std::map<std::string, KnownVersion> versions;
    std::map<std::string, LocalHead> localHeads;
    std::map<std::string, PeerState> peers;
    // The purge of each purged note.
    std::map<std::string, NoteVersion> purges;
    std::map<std::string, SyncConflict> conflicts;
    std::map<std::uint64_t, OwnFile> ownFiles;
    std::map<std::string, std::uint64_t> publishedApplied;
};

// One commit's changes.
struct LedgerWrite {
    std::vector<NoteVersion> versions;
    std::map<std::string, std::vector<std::string>> listedAncestors;
    std::vector<NoteVersion> purges;
    std::map<std::string, LocalHead> localHeads;
    std::map<std::string, PeerState> peers;
    std::vector<SyncConflict> conflicts;
    std::set<std::string> clearedConflicts;
    std::map<std::uint64_t, OwnFile> newOwnFiles;
    std::vector<std::uint64_t> removedOwnFiles;
    std::optional<std::map<std::string, std::uint64_t>> publishedApplied;
    std::uint64_t nextSequence = 0;
    // The sync folder changed: what was known of the old folder's PCs and files goes.
    bool resetFolder = false;
    QString syncFolder;
    std::optional<std::int64_t> lastSyncAt;
    // Payloads no longer needed.
    std::vector<std::string> droppedPayloads;

    // Whether it changes anything but the time of the last round.
    bool changesState() const {
        return !versions.empty() || !listedAncestors.empty() || !purges.empty() || !localHeads.empty() ||
               !peers.empty() || !conflicts.empty() || !clearedConflicts.empty() || !newOwnFiles.empty() ||
               !removedOwnFiles.empty() || publishedApplied || nextSequence != 0 || resetFolder ||
               !droppedPayloads.empty();
    }
};

class SyncLedger {
public:
    // Opens the ledger of `storageFolder`, creating it with a fresh device id when absent. Raises
    // FormatError for a file that is damaged or not a ledger of this program, FileSystemError when
    // it cannot be opened.
    explicit SyncLedger(const QString& storageFolder);

    const std::string& deviceId() const { return deviceId_; }
    // Everything, or only what the status line and the conflict marks need (no versions, heads or
    // purges).
    enum class Part { Everything, Summary };
    LedgerState load(Part part = Part::Everything) const;
    std::optional<std::string> payloadOf(const std::string& versionId) const;
    // Every id with a payload kept.
    std::set<std::string> idsWithPayload() const;
    void write(const LedgerWrite& changes);
    void dismissConflict(const std::string& noteId);

private:
    LedgerState loadState(Part part) const;
    void createSchema();
    void checkSchema();

    SqliteDatabase database_;
    std::string deviceId_;
};

} // namespace notara::sync
