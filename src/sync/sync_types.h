#pragma once

// The shapes that travel between PCs through a folder the user already syncs (OneDrive, Dropbox,
// Syncthing...). Each PC writes files of its own only, each once, under a name that never repeats;
// so two PCs never write the same file and a sync client has nothing to conflict on.
//
// Layout of a sync folder:
//   <sync folder>/Notara/<device id>/<sequence, 16 hex>-<nonce, 16 hex>.notara-sync
// Device ids and nonces are lower-case hex; nothing else appears in a name.

#include "storage/note_history.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace notara::sync {

// The folder inside the user's sync folder that holds Notara's files.
inline constexpr const char* kSyncSubfolder = "Notara";
inline constexpr const char* kSyncFileSuffix = ".notara-sync";

// One version as it travels. For a purge the version has no payload: the note was removed for
// good on the PC that wrote it, and no later version of it is ever applied anywhere.
struct SyncEntry {
    NoteVersion version;
    bool purged = false;
    // A merge that took one head's value of a field two heads changed differently: the winner
    // and the head whose value is kept only in the history, so that every PC marks the note.
    std::string winningVersion;
    std::string otherVersion;

    bool operator==(const SyncEntry&) const = default;
};

// One file of one PC.
struct SyncFile {
    // 32 hex digits, the writing PC's id.
    std::string device;
    // Counts the files of one PC from 1; never reused by that PC.
    std::uint64_t sequence = 0;
    // Microseconds since the epoch, UTC, by the writer's clock.
    std::int64_t writtenAt = 0;
    // A compaction file: it stands for every earlier file of its PC, holding the newest versions
    // of every note its PC knew (with the ids of their known ancestors) and every purge.
    bool snapshot = false;
    // For each other PC, the highest sequence up to which the writer has applied that PC's files
    // without a gap. What compaction waits for.
    std::map<std::string, std::uint64_t> applied;
    std::vector<SyncEntry> entries;
    // In a snapshot: per note id, the ids of every version known to be an ancestor of the
    // entries given for it, so that a PC that missed the compacted files still sees which
    // versions descend from the ones it has.
    std::map<std::string, std::vector<std::string>> ancestors;

    bool operator==(const SyncFile&) const = default;
};

} // namespace notara::sync
