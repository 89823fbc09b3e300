#pragma once

// What this PC writes to the sync folder at the end of a round: its new versions in files of a
// bounded size, an acknowledging file when it only applied others' files, and every so often a
// snapshot that lets the files before it go.

#include "sync/sync_ledger.h"
#include "sync/sync_types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace notara::sync {

// The files of one publication, numbered from `firstSequence`: the entries in files of at most
// kEntriesPerFile entries, then the snapshot (when given) likewise split, its first file marked
// as the snapshot and the rest continuing it.
std::vector<SyncFile>
publicationFiles(const std::string& device, std::uint64_t firstSequence, std::int64_t now,
                 const std::map<std::string, std::uint64_t>& applied, const std::vector<SyncEntry>& entries,
                 const std::vector<SyncEntry>* snapshot,
                 const std::map<std::string, std::vector<std::string>>& snapshotAncestors);

} // namespace notara::sync
