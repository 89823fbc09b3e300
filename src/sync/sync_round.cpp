// A round's planning: read what arrived, make versions of what changed here, and decide every
// note from the heads of its versions. Writes nothing; commit() records what this decides.

#include "model/json.h"
#include "sync/sync_engine_impl.h"
#include "sync/sync_file.h"
#include "sync/sync_folder.h"
#include "sync/sync_merge.h"

#include <algorithm>

namespace notara::sync {

namespace {

enum Stage { kReading = 1, kMerging = 2 };

// What one other PC's folder holds beyond what was applied of it.
struct DeviceFiles {
    std::map<std::uint64_t, SyncFile> readable;
    // Sequences of every file found that may still matter: readable or not.
    std::set<std::uint64_t> present;
};

class FileSelection {
public:
    FileSelection(const std::string& self, std::map<std::string, DeviceFiles>& devices,
                  const std::map<std::string, PeerState>& peers)
        : self_(self), devices_(devices) {
        for (const auto& [device, files] : devices_) {
            const auto known = peers.find(device);
            frontier_[device] = known == peers.end() ? 0 : known->second.applied;
        }
    }

    // Files are taken per PC without a gap (a snapshot stands for every earlier file of its PC),
    // and only once the files they were written after are taken too, where those are here at all:
    // a version then always arrives with the versions it was made from, and a merge finds their
    // common version. What is missing from the folder altogether is not waited for.
    std::vector<const SyncFile*> select() {
        std::vector<const SyncFile*> selected;
        bool progress = true;
        while (progress) {
            progress = false;
            for (auto& [device, files] : devices_) {
                std::uint64_t& frontier = frontier_[device];
                std::vector<const SyncFile*> batch;
                std::uint64_t upTo = frontier;
                for (const auto& [sequence, file] : files.readable) {
                    if (sequence > frontier && file.snapshot) {
                        upTo = sequence;
                    }
                }
                if (upTo > frontier) {
                    for (const auto& [sequence, file] : files.readable) {
                        if (sequence > frontier && sequence <= upTo) {
                            batch.push_back(&file);
                        }
                    }
                } else if (const auto next = files.readable.find(frontier + 1);
                           next != files.readable.end()) {
                    batch.push_back(&next->second);
                    upTo = frontier + 1;
                }
                if (batch.empty() || !std::all_of(batch.begin(), batch.end(), [&](const SyncFile* file) {
                        return dependenciesTaken(*file);
                    })) {
                    continue;
                }
                selected.insert(selected.end(), batch.begin(), batch.end());
                frontier = upTo;
                progress = true;
            }
        }
        return selected;
    }

    std::uint64_t frontier(const std::string& device) const { return frontier_.at(device); }

    bool waiting() const {
        for (const auto& [device, files] : devices_) {
            if (!files.present.empty() && *files.present.rbegin() > frontier_.at(device)) {
                return true;
            }
        }
        return false;
    }

private:
    bool dependenciesTaken(const SyncFile& file) const {
        for (const auto& [device, upTo] : file.applied) {
            if (device == self_ || device == file.device) {
                continue;
            }
            const auto found = devices_.find(device);
            if (found == devices_.end()) {
                continue;
            }
            const std::uint64_t taken = frontier_.at(device);
            if (taken >= upTo) {
                continue;
            }
            const auto& present = found->second.present;
            const auto first = present.upper_bound(taken);
            if (first != present.end() && *first <= upTo) {
                return false;
            }
        }
        return true;
    }

    const std::string& self_;
    std::map<std::string, DeviceFiles>& devices_;
    std::map<std::string, std::uint64_t> frontier_;
};

bool isTrashedPayload(const std::string& payload) {
    try {
        return !memberOrNull(parseJson(payload), "deletedAt").is_null();
    } catch (const std::exception&) {
        return false;
    }
}

// Versions and their payloads as the round sees them: the ledger's, and what the round adds.
class RoundVersions {
public:
    RoundVersions(const SyncLedger& ledger, const std::map<std::string, KnownVersion>& known)
        : ledger_(ledger), known_(known) {}

    bool knows(const std::string& id) const { return known_.count(id) != 0 || added_.count(id) != 0; }

    void add(const NoteVersion& version, std::vector<std::string> listedAncestors = {}) {
        added_[version.id] = KnownVersion{version.noteId, version.parents, version.madeAt, version.reason,
                                          std::move(listedAncestors)};
        payloads_[version.id] = version.payload;
    }

    std::optional<std::string> payloadOf(const std::string& id) const {
        const auto found = payloads_.find(id);
        if (found != payloads_.end()) {
            return found->second;
        }
        return ledger_.payloadOf(id);
    }

    // Every note's versions.
    std::map<std::string, VersionGraph> graphs(const std::set<std::string>& purged) const {
        std::map<std::string, VersionGraph> byNote;
        for (const auto* versions : {&known_, &added_}) {
            for (const auto& [id, v] : *versions) {
                if (purged.count(v.noteId) == 0) {
                    byNote[v.noteId][id] = VersionNode{v.parents, v.madeAt, v.listedAncestors};
                }
            }
        }
        return byNote;
    }

private:
    const SyncLedger& ledger_;
    const std::map<std::string, KnownVersion>& known_;
    std::map<std::string, KnownVersion> added_;
    std::map<std::string, std::string> payloads_;
};

} // namespace

SyncPlan SyncEngine::Impl::prepare(const SyncInput& input, TaskProgress& progress) {
    const LedgerState state = ledger.load();
    auto changes = std::make_shared<RoundChanges>();
    changes->syncFolder = syncFolder;
    changes->resetFolder = !state.syncFolder.isEmpty() && state.syncFolder != syncFolder;
    const std::map<std::string, PeerState> peers =
        changes->resetFolder ? std::map<std::string, PeerState>{} : state.peers;
    const std::string& self = state.deviceId;

    // 1. What the other PCs' folders hold beyond what was applied.
    const FolderScan scan = scanSyncFolder(syncFolder);
    std::map<std::string, DeviceFiles> devices;
    std::size_t toRead = 0;
    for (const auto& [device, files] : scan) {
        toRead += device == self ? 0 : files.size();
    }
    progress.beginStage(kReading, std::int64_t(toRead));
    std::int64_t read = 0;
    for (const auto& [device, files] : scan) {
        if (device == self) {
            continue;
        }
        const auto known = peers.find(device);
        const std::uint64_t applied = known == peers.end() ? 0 : known->second.applied;
        DeviceFiles& found = devices[device];
        for (const FoundFile& file : files) {
            progress.checkCancelled();
            progress.setDone(++read);
            if (file.name.sequence <= applied) {
                continue;
            }
            std::optional<SyncFile> content = readFoundFile(file, device);
            if (!content) {
                found.present.insert(file.name.sequence);
                continue;
            }
            if (content->sequence <= applied) {
                continue;
            }
            found.present.insert(content->sequence);
            // Copies of one file are one file, whichever copy was read.
            found.readable.emplace(content->sequence, std::move(*content));
        }
    }
    FileSelection selection(self, devices, peers);
    const std::vector<const SyncFile*> selected = selection.select();
    changes->waitingForFiles = selection.waiting();

    // 2. What the taken files bring.
    std::set<std::string> purged;
    for (const auto& [noteId, purge] : state.purges) {
        purged.insert(noteId);
    }
    std::vector<std::pair<const SyncEntry*, std::vector<std::string>>> arriving;
    // Conflicts other PCs' merges met, to be marked here too.
    std::map<std::string, SyncConflict> arrivedConflicts;
    std::map<std::string, std::int64_t> conflictMadeAt;
    for (const SyncFile* file : selected) {
        PeerState& peer = changes->peers[file->device];
        if (peer == PeerState{}) {
            const auto known = peers.find(file->device);
            peer = known == peers.end() ? PeerState{} : known->second;
        }
        peer.applied = selection.frontier(file->device);
        peer.lastWrittenAt = std::max(peer.lastWrittenAt, file->writtenAt);
        if (const auto acked = file->applied.find(self); acked != file->applied.end()) {
            peer.ackedHere = std::max(peer.ackedHere, acked->second);
        }
        if (!file->entries.empty() || file->snapshot) {
            peer.substantive = std::max(peer.substantive, file->sequence);
        }
        for (const SyncEntry& entry : file->entries) {
            if (entry.purged) {
                if (purged.insert(entry.version.noteId).second) {
                    changes->arrivedPurges.push_back(entry.version);
                }
                continue;
            }
            if (!entry.otherVersion.empty()) {
                SyncConflict& mark = arrivedConflicts[entry.version.noteId];
                if (mark.noteId.empty() || entry.version.madeAt >= conflictMadeAt[entry.version.noteId]) {
                    mark = SyncConflict{entry.version.noteId, entry.winningVersion, entry.otherVersion};
                    conflictMadeAt[entry.version.noteId] = entry.version.madeAt;
                }
            }
            const auto listed = file->ancestors.find(entry.version.noteId);
            arriving.emplace_back(&entry, listed == file->ancestors.end() ? std::vector<std::string>{}
                                                                          : listed->second);
        }
    }
    for (const std::string& noteId : input.purgedNotes) {
        if (purged.insert(noteId).second) {
            changes->localPurges.push_back(contentVersion(noteId, {}, input.now, kPurgeReason, {}));
        }
    }

    RoundVersions versions(ledger, state.versions);
    for (const auto& [entry, listed] : arriving) {
        const NoteVersion& v = entry->version;
        if (purged.count(v.noteId) != 0 || versions.knows(v.id)) {
            continue;
        }
        std::optional<std::string> payload = canonicalPayload(v.payload, v.noteId);
        if (!payload) {
            // A version no note can be read from is left out; its descendants still arrive.
            continue;
        }
        NoteVersion accepted = v;
        accepted.payload = std::move(*payload);
        versions.add(accepted, listed);
        if (!listed.empty()) {
            changes->listedAncestors[accepted.id] = listed;
        }
        changes->arrived.push_back(std::move(accepted));
    }

    // 3. Versions of what changed here since the last round. `local` must not move while pointers
    // into it are held.
    changes->local.reserve(input.keptVersions.size() + input.notes.size());
    std::map<std::string, std::vector<const NoteVersion*>> keptByNote;
    for (const NoteVersion& kept : input.keptVersions) {
        if (purged.count(kept.noteId) != 0 || versions.knows(kept.id)) {
            continue;
        }
        if (std::optional<std::string> payload = canonicalPayload(kept.payload, kept.noteId)) {
            NoteVersion accepted = kept;
            accepted.payload = std::move(*payload);
            versions.add(accepted);
            changes->local.push_back(std::move(accepted));
            keptByNote[kept.noteId].push_back(&changes->local.back());
        }
    }

    SyncPlan plan;
    std::map<std::string, const LocalNote*> held;
    // The version each held note's content equals, where known.
    std::map<std::string, std::string> heldVersion;
    const auto graphsBefore = versions.graphs(purged);
    for (const LocalNote& note : input.notes) {
        if (!note.payload || !held.emplace(note.id, &note).second) {
            continue;
        }
        const bool active = !isTrashedPayload(*note.payload);
        plan.activeBefore += active ? 1 : 0;
        if (purged.count(note.id) != 0) {
            plan.outcomes.push_back(NoteOutcome{note.id, note.payload, std::nullopt, false, {}, {}});
            plan.purged.push_back(note.id);
            plan.trashedOrPurged += active ? 1 : 0;
            continue;
        }
        const std::string digest = sha256Hex(*note.payload);
        const auto head = state.localHeads.find(note.id);
        if (head != state.localHeads.end() && head->second.digest == digest &&
            versions.knows(head->second.versionId)) {
            heldVersion[note.id] = head->second.versionId;
            continue;
        }
        const std::optional<std::string> payload = canonicalPayload(*note.payload, note.id);
        if (!payload) {
            continue;
        }
        changes->clearedConflicts.insert(note.id);
        // The history's newest kept version of the note, which its next version descends from.
        const NoteVersion* newestKept = nullptr;
        for (const NoteVersion* kept : keptByNote[note.id]) {
            if (newestKept == nullptr ||
                std::tie(kept->madeAt, kept->id) > std::tie(newestKept->madeAt, newestKept->id)) {
                newestKept = kept;
            }
        }
        if (newestKept != nullptr && newestKept->payload == *payload) {
            heldVersion[note.id] = newestKept->id;
            continue;
        }
        std::vector<std::string> parents;
        if (newestKept != nullptr) {
            parents.push_back(newestKept->id);
        }
        if (head != state.localHeads.end() && versions.knows(head->second.versionId)) {
            const auto graph = graphsBefore.find(note.id);
            const bool below = newestKept != nullptr && graph != graphsBefore.end() &&
                               ancestorsOf(graph->second, newestKept->id).count(head->second.versionId) != 0;
            if (!below && (newestKept == nullptr || newestKept->id != head->second.versionId)) {
                parents.push_back(head->second.versionId);
            }
        }
        NoteVersion made = contentVersion(note.id, std::move(parents), input.now, kSyncReason, *payload);
        versions.add(made);
        heldVersion[note.id] = made.id;
        changes->local.push_back(made);
        plan.versions.push_back(std::move(made));
    }
    plan.versions.insert(plan.versions.begin(), changes->arrived.begin(), changes->arrived.end());

    // 4. Every note from its heads.
    const std::map<std::string, VersionGraph> graphs = versions.graphs(purged);
    progress.beginStage(kMerging, std::int64_t(graphs.size()));
    std::int64_t merged = 0;
    for (const auto& [noteId, graph] : graphs) {
        progress.setDone(++merged);
        if ((merged & 0xFF) == 0) {
            progress.checkCancelled();
        }
        const auto holding = held.find(noteId);
        const LocalNote* note = holding == held.end() ? nullptr : holding->second;
        const auto current = heldVersion.find(noteId);
        const std::vector<std::string> heads = headsOf(graph);
        if (note != nullptr && current == heldVersion.end()) {
            continue; // a held note whose payload could not be read
        }
        if (heads.size() == 1 && note != nullptr && heads.front() == current->second) {
            const auto before = state.localHeads.find(noteId);
            if (before == state.localHeads.end() || before->second.versionId != current->second) {
                changes->heads[noteId] = LocalHead{current->second, sha256Hex(*note->payload)};
            }
            continue;
        }
        std::vector<MergeHead> mergeHeads;
        for (const std::string& id : heads) {
            std::optional<std::string> payload = versions.payloadOf(id);
            if (!payload) {
                break;
            }
            mergeHeads.push_back(MergeHead{id, graph.at(id).madeAt, std::move(*payload)});
        }
        if (mergeHeads.size() != heads.size()) {
            continue; // cannot happen while heads keep their payloads; the note waits rather than guesses
        }
        std::string finalVersion;
        std::string finalPayload;
        std::optional<SyncConflict> conflict;
        if (const auto arrivedMark = arrivedConflicts.find(noteId); arrivedMark != arrivedConflicts.end()) {
            conflict = arrivedMark->second;
        }
        if (mergeHeads.size() == 1) {
            finalVersion = mergeHeads.front().versionId;
            finalPayload = std::move(mergeHeads.front().payload);
        } else {
            const std::optional<std::string> base = mergeBase(graph, heads);
            const PayloadMerge result =
                mergePayloads(base ? versions.payloadOf(*base) : std::nullopt, mergeHeads);
            NoteVersion version = mergeVersion(noteId, mergeHeads, result.payload);
            finalVersion = version.id;
            finalPayload = result.payload;
            if (result.conflict) {
                conflict = SyncConflict{noteId, result.winningVersion, result.otherVersion};
                changes->mergeConflicts[version.id] = *conflict;
            }
            changes->merges.push_back(version);
            plan.versions.push_back(std::move(version));
        }
        if (conflict) {
            changes->conflicts.push_back(*conflict);
        }
        if (note != nullptr) {
            changes->headsIfSkipped[noteId] = LocalHead{current->second, sha256Hex(*note->payload)};
            if (canonicalPayload(*note->payload, noteId) == finalPayload) {
                changes->heads[noteId] = LocalHead{finalVersion, sha256Hex(*note->payload)};
                continue;
            }
        }
        NoteOutcome outcome;
        outcome.noteId = noteId;
        outcome.expected = note != nullptr ? note->payload : nullptr;
        outcome.payload = finalPayload;
        if (conflict) {
            outcome.conflict = true;
            outcome.winningVersion = conflict->winningVersion;
            outcome.otherVersion = conflict->otherVersion;
        }
        if (note != nullptr && !isTrashedPayload(*note->payload) && isTrashedPayload(finalPayload)) {
            ++plan.trashedOrPurged;
        }
        changes->heads[noteId] = LocalHead{finalVersion, sha256Hex(finalPayload)};
        plan.outcomes.push_back(std::move(outcome));
    }
    for (const NoteVersion& purge : changes->arrivedPurges) {
        plan.purged.push_back(purge.noteId);
    }
    for (const NoteVersion& purge : changes->localPurges) {
        plan.purged.push_back(purge.noteId);
    }
    std::sort(plan.purged.begin(), plan.purged.end());
    plan.purged.erase(std::unique(plan.purged.begin(), plan.purged.end()), plan.purged.end());
    plan.waitingForFiles = changes->waitingForFiles;
    waitingForFiles = changes->waitingForFiles;
    plan.ledgerChanges = std::move(changes);
    return plan;
}

} // namespace notara::sync
