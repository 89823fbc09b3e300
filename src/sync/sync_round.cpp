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
    // Sequences (by name) of the files that could not be read yet: still downloading, most likely.
    std::set<std::uint64_t> unreadable;
};

class FileSelection {
public:
    FileSelection(const std::string& self, std::map<std::string, DeviceFiles>& devices,
                  const std::map<std::string, PeerState>& peers,
                  const std::map<std::uint64_t, OwnFile>& ownFiles)
        : self_(self), devices_(devices), ownFiles_(ownFiles) {
        for (const auto& [device, files] : devices_) {
            const auto known = peers.find(device);
            frontier_[device] = known == peers.end() ? 0 : known->second.applied;
        }
    }

    // Files are taken per PC without a gap (a snapshot stands for every earlier file of its PC).
    // A file waits while a file of another PC that its writer had applied is still downloading
    // here: a version then arrives with the versions it was made from, and a merge finds their
    // common version. Nothing else is waited for: files missing altogether may never come (they
    // were compacted away), and files already here are taken in the same round or not at all, and
    // the round merges whatever it took together.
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
                    if (sequence > frontier && file.snapshot &&
                        mayStandForEarlierFiles(files, frontier, file)) {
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
            const std::uint64_t taken = frontier_.at(device);
            if ((!files.unreadable.empty() && *files.unreadable.rbegin() > taken) ||
                (!files.readable.empty() && files.readable.rbegin()->first > taken)) {
                return true;
            }
        }
        return false;
    }

private:
    // A snapshot stands for the files before it that are not here only where its writer may have
    // removed them: a writer keeps every file until each PC it heard from in the last 90 days has
    // applied it, so for such a PC a missing file is one still on its way, whose versions are in no
    // snapshot and which the history wants. The writer's newest file says what it had heard of this
    // PC when it last removed files. Files still downloading are always waited for.
    bool mayStandForEarlierFiles(const DeviceFiles& files, std::uint64_t frontier,
                                 const SyncFile& snapshot) const {
        const auto unread = files.unreadable.upper_bound(frontier);
        if (unread != files.unreadable.end() && *unread < snapshot.sequence) {
            return false;
        }
        const SyncFile& newest = files.readable.rbegin()->second;
        const auto heard = newest.applied.find(self_);
        if (heard == newest.applied.end()) {
            return true;
        }
        // When this PC wrote the newest of its files the writer had applied.
        const auto seen = ownFiles_.upper_bound(heard->second);
        if (seen == ownFiles_.begin() ||
            std::prev(seen)->second.writtenAt < newest.writtenAt - kPeerSilenceLimit) {
            return true;
        }
        for (std::uint64_t sequence = frontier + 1; sequence < snapshot.sequence; ++sequence) {
            if (files.readable.count(sequence) == 0) {
                return false;
            }
        }
        return true;
    }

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
            const auto& unreadable = found->second.unreadable;
            const auto first = unreadable.upper_bound(taken);
            if (first != unreadable.end() && *first <= upTo) {
                return false;
            }
        }
        return true;
    }

    const std::string& self_;
    std::map<std::string, DeviceFiles>& devices_;
    // This PC's own files still in the folder, with when it wrote them.
    const std::map<std::uint64_t, OwnFile>& ownFiles_;
    std::map<std::string, std::uint64_t> frontier_;
};

bool isTrashedPayload(const std::string& payload) {
    // Every round asks this of every note held, so the payload's own form is used where it can be:
    // Note::toJson writes "deletedAt" after every text member and before the dark colour only, so
    // its last occurrence is the member itself (in a text it would follow a backslash).
    constexpr std::string_view kKey = "\"deletedAt\":";
    const std::size_t at = payload.rfind(kKey);
    if (at != std::string::npos && at > 0 && payload[at - 1] != '\\' && payload.size() - at < 128 &&
        payload.find("\"darkColorValue\":", at) != std::string::npos) {
        return std::string_view(payload).substr(at + kKey.size(), 4) != "null";
    }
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

// One round's planning, told as its steps. Reads the ledger and the folder; writes nothing.
class RoundPlanner {
public:
    RoundPlanner(const SyncLedger& ledger, const QString& syncFolder, const SyncInput& input,
                 TaskProgress& progress)
        : ledger_(ledger), syncFolder_(syncFolder), input_(input), progress_(progress), state_(ledger.load()),
          self_(state_.deviceId), changes_(std::make_shared<RoundChanges>()),
          versions_(ledger, state_.versions) {
        changes_->syncFolder = syncFolder;
        changes_->resetFolder = !state_.syncFolder.isEmpty() && state_.syncFolder != syncFolder;
        if (!changes_->resetFolder) {
            peers_ = state_.peers;
        }
        for (const auto& [noteId, purge] : state_.purges) {
            purged_.insert(noteId);
        }
    }

    SyncPlan plan() {
        readFolder();
        takeArrivals();
        recordLocalChanges();
        decideNotes();
        return finish();
    }

private:
    // 1. What the other PCs' folders hold beyond what was applied, and which of it can be taken.
    void readFolder() {
        const FolderScan scan = scanSyncFolder(syncFolder_);
        std::size_t toRead = 0;
        for (const auto& [device, files] : scan) {
            toRead += device == self_ ? 0 : files.size();
        }
        progress_.beginStage(kReading, std::int64_t(toRead));
        std::int64_t read = 0;
        for (const auto& [device, files] : scan) {
            if (device == self_) {
                continue;
            }
            const auto known = peers_.find(device);
            const std::uint64_t applied = known == peers_.end() ? 0 : known->second.applied;
            DeviceFiles& found = devices_[device];
            for (const FoundFile& file : files) {
                progress_.checkCancelled();
                progress_.setDone(++read);
                if (file.name.sequence <= applied) {
                    continue;
                }
                std::optional<SyncFile> content = readFoundFile(file, device);
                if (!content) {
                    found.unreadable.insert(file.name.sequence);
                    continue;
                }
                if (content->sequence <= applied) {
                    continue;
                }
                // Copies of one file are one file, whichever copy was read.
                found.readable.emplace(content->sequence, std::move(*content));
            }
        }
        selection_.emplace(self_, devices_, peers_, changes_->resetFolder ? noOwnFiles_ : state_.ownFiles);
        selected_ = selection_->select();
        changes_->waitingForFiles = selection_->waiting();
    }

    // 2. What the taken files bring: what their writers applied, purges, versions, conflicts.
    void takeArrivals() {
        std::vector<std::pair<const SyncEntry*, const std::vector<std::string>*>> arriving;
        static const std::vector<std::string> kNone;
        std::map<std::string, std::int64_t> conflictMadeAt;
        for (const SyncFile* file : selected_) {
            notePeer(*file);
            for (const SyncEntry& entry : file->entries) {
                const std::string& noteId = entry.version.noteId;
                if (entry.purged) {
                    if (purged_.insert(noteId).second) {
                        changes_->arrivedPurges.push_back(entry.version);
                    }
                    continue;
                }
                if (!entry.otherVersion.empty() &&
                    (!arrivedConflicts_.count(noteId) || entry.version.madeAt >= conflictMadeAt[noteId])) {
                    arrivedConflicts_[noteId] =
                        SyncConflict{noteId, entry.winningVersion, entry.otherVersion};
                    conflictMadeAt[noteId] = entry.version.madeAt;
                }
                const auto listed = file->ancestors.find(noteId);
                arriving.emplace_back(&entry, listed == file->ancestors.end() ? &kNone : &listed->second);
            }
        }
        for (const std::string& noteId : input_.purgedNotes) {
            if (purged_.insert(noteId).second) {
                changes_->localPurges.push_back(contentVersion(noteId, {}, input_.now, kPurgeReason, {}));
            }
        }
        for (const auto& [entry, listed] : arriving) {
            const NoteVersion& v = entry->version;
            if (purged_.count(v.noteId) != 0 || versions_.knows(v.id)) {
                continue;
            }
            std::optional<std::string> payload = canonicalPayload(v.payload, v.noteId);
            if (!payload) {
                // A version no note can be read from is left out; its descendants still arrive.
                continue;
            }
            NoteVersion accepted = v;
            accepted.payload = std::move(*payload);
            versions_.add(accepted, *listed);
            if (!listed->empty()) {
                changes_->listedAncestors[accepted.id] = *listed;
            }
            changes_->arrived.push_back(std::move(accepted));
        }
        plan_.versions = changes_->arrived;
    }

    void notePeer(const SyncFile& file) {
        PeerState& peer = changes_->peers[file.device];
        if (peer == PeerState{}) {
            const auto known = peers_.find(file.device);
            peer = known == peers_.end() ? PeerState{} : known->second;
        }
        peer.applied = selection_->frontier(file.device);
        peer.lastWrittenAt = std::max(peer.lastWrittenAt, file.writtenAt);
        if (const auto acked = file.applied.find(self_); acked != file.applied.end()) {
            peer.ackedHere = std::max(peer.ackedHere, acked->second);
        }
        if (!file.entries.empty() || file.snapshot) {
            peer.substantive = std::max(peer.substantive, file.sequence);
        }
    }

    // 3. Versions of what changed here since the last round: the history's kept versions, and a
    // sync version of every note whose content is not the one recorded.
    void recordLocalChanges() {
        // `local` must not move while pointers into it are held.
        changes_->local.reserve(input_.keptVersions.size() + input_.notes.size());
        for (const NoteVersion& kept : input_.keptVersions) {
            if (purged_.count(kept.noteId) != 0 || versions_.knows(kept.id)) {
                continue;
            }
            if (std::optional<std::string> payload = canonicalPayload(kept.payload, kept.noteId)) {
                NoteVersion accepted = kept;
                accepted.payload = std::move(*payload);
                versions_.add(accepted);
                changes_->local.push_back(std::move(accepted));
                keptByNote_[kept.noteId].push_back(&changes_->local.back());
            }
        }
        const auto graphs = versions_.graphs(purged_);
        for (const LocalNote& note : input_.notes) {
            if (!note.payload || !held_.emplace(note.id, &note).second) {
                continue;
            }
            const bool active = !isTrashedPayload(*note.payload);
            plan_.activeBefore += active ? 1 : 0;
            if (purged_.count(note.id) != 0) {
                plan_.outcomes.push_back(NoteOutcome{note.id, note.payload, std::nullopt, false, {}, {}});
                plan_.trashedOrPurged += active ? 1 : 0;
                continue;
            }
            const auto graph = graphs.find(note.id);
            recordLocalChange(note, graph == graphs.end() ? nullptr : &graph->second);
        }
    }

    void recordLocalChange(const LocalNote& note, const VersionGraph* graph) {
        const auto head = state_.localHeads.find(note.id);
        const bool headKnown = head != state_.localHeads.end() && versions_.knows(head->second.versionId);
        if (headKnown && head->second.digest == sha256Hex(*note.payload)) {
            heldVersion_[note.id] = head->second.versionId;
            return;
        }
        const std::optional<std::string> payload = canonicalPayload(*note.payload, note.id);
        if (!payload) {
            return;
        }
        changes_->clearedConflicts.insert(note.id);
        // The history's newest kept version of the note, which its next version descends from.
        const NoteVersion* newestKept = nullptr;
        for (const NoteVersion* kept : keptByNote_[note.id]) {
            if (newestKept == nullptr ||
                std::tie(kept->madeAt, kept->id) > std::tie(newestKept->madeAt, newestKept->id)) {
                newestKept = kept;
            }
        }
        if (newestKept != nullptr && newestKept->payload == *payload) {
            heldVersion_[note.id] = newestKept->id;
            return;
        }
        std::vector<std::string> parents;
        if (newestKept != nullptr) {
            parents.push_back(newestKept->id);
        }
        // The version the store held before descends into this one, through the kept versions
        // where they were made from it, or directly.
        if (headKnown) {
            const std::string& before = head->second.versionId;
            const bool below =
                newestKept != nullptr && graph != nullptr &&
                (newestKept->id == before || ancestorsOf(*graph, newestKept->id).count(before) != 0);
            if (!below) {
                parents.push_back(before);
            }
        }
        NoteVersion made = contentVersion(note.id, std::move(parents), input_.now, kSyncReason, *payload);
        versions_.add(made);
        heldVersion_[note.id] = made.id;
        changes_->local.push_back(made);
        plan_.versions.push_back(std::move(made));
    }

    // 4. Every note from its heads: one head is the note, several merge.
    void decideNotes() {
        const std::map<std::string, VersionGraph> graphs = versions_.graphs(purged_);
        progress_.beginStage(kMerging, std::int64_t(graphs.size()));
        std::int64_t done = 0;
        for (const auto& [noteId, graph] : graphs) {
            progress_.setDone(++done);
            if ((done & 0xFF) == 0) {
                progress_.checkCancelled();
            }
            decideNote(noteId, graph);
        }
    }

    void decideNote(const std::string& noteId, const VersionGraph& graph) {
        const auto holding = held_.find(noteId);
        const LocalNote* note = holding == held_.end() ? nullptr : holding->second;
        const auto current = heldVersion_.find(noteId);
        if (note != nullptr && current == heldVersion_.end()) {
            return; // a held note whose payload could not be read
        }
        const std::vector<std::string> heads = headsOf(graph);
        if (heads.size() == 1 && note != nullptr && heads.front() == current->second) {
            const auto before = state_.localHeads.find(noteId);
            if (before == state_.localHeads.end() || before->second.versionId != current->second) {
                changes_->heads[noteId] = LocalHead{current->second, sha256Hex(*note->payload)};
            }
            return;
        }
        std::vector<MergeHead> mergeHeads;
        for (const std::string& id : heads) {
            std::optional<std::string> payload = versions_.payloadOf(id);
            if (!payload) {
                return; // cannot happen while heads keep their payloads; the note waits rather than guesses
            }
            mergeHeads.push_back(MergeHead{id, graph.at(id).madeAt, std::move(*payload)});
        }
        std::string finalVersion;
        std::string finalPayload;
        std::optional<SyncConflict> conflict;
        if (const auto arrived = arrivedConflicts_.find(noteId); arrived != arrivedConflicts_.end()) {
            conflict = arrived->second;
        }
        if (mergeHeads.size() == 1) {
            finalVersion = mergeHeads.front().versionId;
            finalPayload = std::move(mergeHeads.front().payload);
        } else {
            const std::optional<std::string> base = mergeBase(graph, heads);
            const PayloadMerge result =
                mergePayloads(base ? versions_.payloadOf(*base) : std::nullopt, mergeHeads);
            NoteVersion version = mergeVersion(noteId, mergeHeads, result.payload);
            finalVersion = version.id;
            finalPayload = result.payload;
            if (result.conflict) {
                conflict = SyncConflict{noteId, result.winningVersion, result.otherVersion};
                changes_->mergeConflicts[version.id] = *conflict;
            }
            changes_->merges.push_back(version);
            plan_.versions.push_back(std::move(version));
        }
        if (conflict) {
            changes_->conflicts.push_back(*conflict);
        }
        if (note != nullptr) {
            changes_->headsIfSkipped[noteId] = LocalHead{current->second, sha256Hex(*note->payload)};
            if (*note->payload == finalPayload || canonicalPayload(*note->payload, noteId) == finalPayload) {
                changes_->heads[noteId] = LocalHead{finalVersion, sha256Hex(*note->payload)};
                return;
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
            ++plan_.trashedOrPurged;
        }
        changes_->heads[noteId] = LocalHead{finalVersion, sha256Hex(finalPayload)};
        plan_.outcomes.push_back(std::move(outcome));
    }

    SyncPlan finish() {
        for (const auto* purges : {&changes_->arrivedPurges, &changes_->localPurges}) {
            for (const NoteVersion& purge : *purges) {
                plan_.purged.push_back(purge.noteId);
            }
        }
        for (const NoteOutcome& outcome : plan_.outcomes) {
            if (!outcome.payload) {
                plan_.purged.push_back(outcome.noteId);
            }
        }
        std::sort(plan_.purged.begin(), plan_.purged.end());
        plan_.purged.erase(std::unique(plan_.purged.begin(), plan_.purged.end()), plan_.purged.end());
        plan_.waitingForFiles = changes_->waitingForFiles;
        plan_.ledgerChanges = changes_;
        return std::move(plan_);
    }

    const SyncLedger& ledger_;
    const QString& syncFolder_;
    const SyncInput& input_;
    TaskProgress& progress_;
    const LedgerState state_;
    const std::string& self_;
    std::shared_ptr<RoundChanges> changes_;
    SyncPlan plan_;
    std::map<std::string, PeerState> peers_;
    std::set<std::string> purged_;
    std::map<std::string, DeviceFiles> devices_;
    const std::map<std::uint64_t, OwnFile> noOwnFiles_;
    std::optional<FileSelection> selection_;
    std::vector<const SyncFile*> selected_;
    std::map<std::string, SyncConflict> arrivedConflicts_;
    RoundVersions versions_;
    std::map<std::string, std::vector<const NoteVersion*>> keptByNote_;
    std::map<std::string, const LocalNote*> held_;
    // The version each held note's content equals, where known.
    std::map<std::string, std::string> heldVersion_;
};

} // namespace

namespace {

bool sameNotes(const std::vector<LocalNote>& a, const std::vector<LocalNote>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].id != b[i].id || !a[i].payload || !b[i].payload ||
            (a[i].payload != b[i].payload && *a[i].payload != *b[i].payload)) {
            return false;
        }
    }
    return true;
}

} // namespace

SyncPlan SyncEngine::Impl::prepare(const SyncInput& input, TaskProgress& progress) {
    std::string otherFiles = otherFilesSignature(syncFolder, ledger.deviceId());
    if (quiet && quiet->committed && quiet->otherFiles == otherFiles && input.keptVersions.empty() &&
        input.purgedNotes.empty() && sameNotes(input.notes, quiet->notes)) {
        SyncPlan plan;
        plan.quiet = true;
        unsavedSyncAt = input.now;
        return plan;
    }
    quiet.reset();
    SyncPlan plan = RoundPlanner(ledger, syncFolder, input, progress).plan();
    waitingForFiles = plan.waitingForFiles;
    if (plan.isEmpty() && !plan.waitingForFiles) {
        quiet = QuietRound{std::move(otherFiles), input.notes,
                           static_cast<const RoundChanges*>(plan.ledgerChanges.get()), false};
    }
    return plan;
}

} // namespace notara::sync
