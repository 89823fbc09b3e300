/*
 * Splits one publication into numbered files, all carrying the same device, time and applied map.
 * New entries fill files one by one; a snapshot then opens a file of its own and is added note by
 * note. With no entries and no snapshot the result is empty.
 */
#include "sync/sync_publish.h"

#include "sync/sync_engine_impl.h"

namespace notara::sync {

std::vector<SyncFile>
publicationFiles(const std::string& device, std::uint64_t firstSequence, std::int64_t now,
                 const std::map<std::string, std::uint64_t>& applied, const std::vector<SyncEntry>& entries,
                 const std::vector<SyncEntry>* snapshot,
                 const std::map<std::string, std::vector<std::string>>& snapshotAncestors) {
    std::vector<SyncFile> files;
    const auto startFile = [&](bool isSnapshot) {
        SyncFile file;
        file.device = device;
        // Counted before the push, so numbers have no gap: from 7 the files are 7, 8, 9.
        file.sequence = firstSequence + files.size();
        file.writtenAt = now;
        file.snapshot = isSnapshot;
        file.applied = applied;
        files.push_back(std::move(file));
    };
    for (const SyncEntry& entry : entries) {
        // The empty test must come first, since back() needs a file.
        if (files.empty() || files.back().entries.size() >= kEntriesPerFile) {
            startFile(false);
        }
        files.back().entries.push_back(entry);
    }
    if (snapshot != nullptr) {
        startFile(true);
        // A note's entries and its ancestors stay in one file, so that each file stands on its own.
        for (std::size_t i = 0; i < snapshot->size();) {
            const std::string& noteId = (*snapshot)[i].version.noteId;
            std::size_t end = i;
            // Finds the run of one note, so the snapshot must hold each note's entries side by
            // side.
            while (end < snapshot->size() && (*snapshot)[end].version.noteId == noteId) {
                ++end;
            }
            // Tested before a whole run is added, not per entry: were the limit 100, a file of 99
            // would still take a run of 5.
            if (files.back().entries.size() >= kEntriesPerFile) {
                startFile(false);
            }
            files.back().entries.insert(files.back().entries.end(), snapshot->begin() + std::ptrdiff_t(i),
                                        snapshot->begin() + std::ptrdiff_t(end));
            if (const auto listed = snapshotAncestors.find(noteId); listed != snapshotAncestors.end()) {
                files.back().ancestors[noteId] = listed->second;
            }
            i = end;
        }
    }
    return files;
}

} // namespace notara::sync
