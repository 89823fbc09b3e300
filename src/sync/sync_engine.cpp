#include "sync/sync_engine.h"

#include "model/errors.h"
#include "sync/sync_engine_impl.h"
#include "sync/sync_folder.h"
#include "sync/sync_merge.h"
#include "sync/sync_publish.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace notara::sync {

namespace {

bool seenRecently(const PeerState& peer, std::int64_t now) {
    return peer.lastWrittenAt >= now - kPeerSilenceLimit;
}

// Every note's heads after a commit, for a snapshot: the heads with their payloads, the ids of
// everything they descend from, and every purge.
struct SnapshotContent {
    std::vector<SyncEntry> entries;
    std::map<std::string, std::vector<std::string>> ancestors;
    // Versions whose payloads may go: neither a head nor made within the silence limit of the
    // note's newest version.
    std::vector<std::string> unneededPayloads;
};

SnapshotContent snapshotOf(const SyncLedger& ledger, const LedgerState& state, const LedgerWrite& write) {
    std::map<std::string, KnownVersion> known = state.versions;
    std::map<std::string, std::string> newPayloads;
    for (const NoteVersion& v : write.versions) {
        known.emplace(v.id, KnownVersion{v.noteId, v.parents, v.madeAt, v.reason, {}});
        newPayloads.emplace(v.id, v.payload);
    }
    for (const auto& [id, listed] : write.listedAncestors) {
        if (const auto found = known.find(id); found != known.end()) {
            found->second.listedAncestors.insert(found->second.listedAncestors.end(), listed.begin(),
                                                 listed.end());
        }
    }
    std::map<std::string, NoteVersion> purges = state.purges;
    for (const NoteVersion& purge : write.purges) {
        purges.emplace(purge.noteId, purge);
    }
    std::map<std::string, VersionGraph> graphs;
    std::map<std::string, std::string> reasons;
    for (const auto& [id, v] : known) {
        reasons[id] = v.reason;
        if (purges.count(v.noteId) == 0) {
            graphs[v.noteId][id] = VersionNode{v.parents, v.madeAt, v.listedAncestors};
        }
    }
    const std::set<std::string> withPayload = ledger.idsWithPayload();
    std::set<std::string> localHeads;
    for (const auto& [noteId, head] : state.localHeads) {
        localHeads.insert(head.versionId);
    }
    for (const auto& [noteId, head] : write.localHeads) {
        localHeads.insert(head.versionId);
    }

    SnapshotContent content;
    for (const auto& [noteId, graph] : graphs) {
        const std::vector<std::string> heads = headsOf(graph);
        std::set<std::string> below;
        std::int64_t newest = 0;
        for (const auto& [id, node] : graph) {
            newest = std::max(newest, node.madeAt);
        }
        bool complete = true;
        std::vector<SyncEntry> entries;
        for (const std::string& id : heads) {
            const auto fresh = newPayloads.find(id);
            std::optional<std::string> payload =
                fresh != newPayloads.end() ? std::optional<std::string>(fresh->second) : ledger.payloadOf(id);
            if (!payload) {
                complete = false;
                break;
            }
            const VersionNode& node = graph.at(id);
            entries.push_back(SyncEntry{
                NoteVersion{id, noteId, node.parents, node.madeAt, reasons.at(id), *payload}, false, {}, {}});
            const std::set<std::string> ancestors = ancestorsOf(graph, id);
            below.insert(ancestors.begin(), ancestors.end());
        }
        if (!complete) {
            continue;
        }
        content.entries.insert(content.entries.end(), entries.begin(), entries.end());
        if (!below.empty()) {
            content.ancestors[noteId] = std::vector<std::string>(below.begin(), below.end());
        }
        for (const auto& [id, node] : graph) {
            if (withPayload.count(id) != 0 && std::find(heads.begin(), heads.end(), id) == heads.end() &&
                localHeads.count(id) == 0 && node.madeAt < newest - kPeerSilenceLimit) {
                content.unneededPayloads.push_back(id);
            }
        }
    }
    for (const auto& [noteId, purge] : purges) {
        content.entries.push_back(SyncEntry{purge, true, {}, {}});
    }
    return content;
}

} // namespace

void SyncEngine::Impl::commit(const RoundChanges& changes, const std::set<std::string>& skipped,
                              std::int64_t now) {
    const LedgerState state = ledger.load();
    const std::string& self = state.deviceId;
    LedgerWrite write;
    write.syncFolder = changes.syncFolder;
    write.resetFolder = changes.resetFolder;
    write.lastSyncAt = now;

    // What the round decided; a note the window left alone keeps the version its content was.
    std::vector<SyncEntry> entries;
    write.versions = changes.arrived;
    for (const NoteVersion& v : changes.local) {
        write.versions.push_back(v);
        entries.push_back(SyncEntry{v, false, {}, {}});
    }
    // A merge stands even where the window skipped its note (the note changed meanwhile): it is
    // a version the history holds, and the next round merges the change with it.
    for (const NoteVersion& v : changes.merges) {
        write.versions.push_back(v);
        SyncEntry entry{v, false, {}, {}};
        if (const auto conflict = changes.mergeConflicts.find(v.id);
            conflict != changes.mergeConflicts.end()) {
            entry.winningVersion = conflict->second.winningVersion;
            entry.otherVersion = conflict->second.otherVersion;
        }
        entries.push_back(std::move(entry));
    }
    write.listedAncestors = changes.listedAncestors;
    write.purges = changes.arrivedPurges;
    for (const NoteVersion& purge : changes.localPurges) {
        write.purges.push_back(purge);
        entries.push_back(SyncEntry{purge, true, {}, {}});
    }
    for (const auto& [noteId, head] : changes.heads) {
        if (skipped.count(noteId) == 0) {
            write.localHeads[noteId] = head;
        } else if (const auto fallback = changes.headsIfSkipped.find(noteId);
                   fallback != changes.headsIfSkipped.end()) {
            write.localHeads[noteId] = fallback->second;
        }
    }
    for (const SyncConflict& conflict : changes.conflicts) {
        if (skipped.count(conflict.noteId) == 0) {
            write.conflicts.push_back(conflict);
        }
    }
    write.clearedConflicts = changes.clearedConflicts;
    write.peers = changes.peers;

    // What this PC has applied of every other, as its files say.
    std::map<std::string, PeerState> peers =
        changes.resetFolder ? std::map<std::string, PeerState>{} : state.peers;
    for (const auto& [device, peer] : changes.peers) {
        peers[device] = peer;
    }
    std::map<std::string, std::uint64_t> applied;
    bool acknowledge = false;
    const std::map<std::string, std::uint64_t> published =
        changes.resetFolder ? std::map<std::string, std::uint64_t>{} : state.publishedApplied;
    for (const auto& [device, peer] : peers) {
        applied[device] = peer.applied;
        const auto said = published.find(device);
        acknowledge = acknowledge || peer.substantive > (said == published.end() ? 0 : said->second);
    }

    // The own files already there decide the next sequence too: a commit whose files landed but
    // whose record did not must not have its sequences used again.
    std::map<std::uint64_t, OwnFile> ownFiles =
        changes.resetFolder ? std::map<std::uint64_t, OwnFile>{} : state.ownFiles;
    std::uint64_t nextSequence = state.nextSequence;
    for (const FoundFile& file : scanDeviceFolder(changes.syncFolder, self)) {
        nextSequence = std::max(nextSequence, file.name.sequence + 1);
    }
    std::uint64_t newestSnapshot = 0;
    std::size_t sinceSnapshot = 0;
    for (const auto& [sequence, file] : ownFiles) {
        newestSnapshot = file.snapshot ? std::max(newestSnapshot, sequence) : newestSnapshot;
    }
    for (const auto& [sequence, file] : ownFiles) {
        sinceSnapshot += sequence > newestSnapshot ? 1 : 0;
    }
    const std::size_t regularFiles = (entries.size() + kEntriesPerFile - 1) / kEntriesPerFile;
    const bool takeSnapshot = changes.resetFolder || sinceSnapshot + regularFiles > kFilesBeforeSnapshot;

    std::optional<SnapshotContent> snapshot;
    if (takeSnapshot) {
        snapshot = snapshotOf(ledger, state, write);
        write.droppedPayloads = snapshot->unneededPayloads;
    }
    std::vector<SyncFile> files =
        publicationFiles(self, nextSequence, now, applied, entries, snapshot ? &snapshot->entries : nullptr,
                         snapshot ? snapshot->ancestors : std::map<std::string, std::vector<std::string>>{});
    if (files.empty() && acknowledge) {
        SyncFile file;
        file.device = self;
        file.sequence = nextSequence;
        file.writtenAt = now;
        file.applied = applied;
        files.push_back(std::move(file));
    }
    for (const SyncFile& file : files) {
        const std::string name = writeOwnFile(changes.syncFolder, file);
        const OwnFile record{name, file.snapshot, !file.entries.empty() || file.snapshot, file.writtenAt,
                             false};
        write.newOwnFiles[file.sequence] = record;
        ownFiles[file.sequence] = record;
        newestSnapshot = file.snapshot ? file.sequence : newestSnapshot;
    }
    if (!files.empty()) {
        write.nextSequence = files.back().sequence + 1;
        write.publishedApplied = applied;
    }

    // Compaction: the files before the newest snapshot that every PC heard from lately has
    // applied. A PC silent for longer reads the snapshot when it comes back. Files go only in a
    // commit that writes one too, so that the newest file always tells when this PC last removed
    // any, and whom it waited for (see FileSelection in sync_round.cpp).
    for (const auto& [sequence, file] : ownFiles) {
        if (files.empty() || sequence >= newestSnapshot) {
            break;
        }
        if (file.removed) {
            continue;
        }
        const std::uint64_t removable = sequence;
        const bool everyoneHas = std::all_of(peers.begin(), peers.end(), [&](const auto& entry) {
            return !seenRecently(entry.second, now) || entry.second.ackedHere >= removable;
        });
        if (everyoneHas && removeOwnFile(changes.syncFolder, self, file.name)) {
            write.removedOwnFiles.push_back(sequence);
        }
    }
    // A quiet round changes nothing but the time of the last round, which waits in memory for the
    // next round that writes: a sync every few minutes need not reach the disk each time.
    if (write.changesState() || write.syncFolder != state.syncFolder) {
        ledger.write(write);
        unsavedSyncAt.reset();
    } else {
        unsavedSyncAt = now;
    }
}

SyncEngine::SyncEngine(const QString& storageFolder, const QString& syncFolder)
    : impl_(std::make_unique<Impl>(storageFolder, syncFolder)) {}

SyncEngine::~SyncEngine() = default;

const std::string& SyncEngine::deviceId() const {
    return impl_->ledger.deviceId();
}

const QString& SyncEngine::syncFolder() const {
    return impl_->syncFolder;
}

std::set<std::string> SyncEngine::markedVersions(const QString& storageFolder) {
    std::set<std::string> marked;
    // Opening a ledger makes one where there is none; a folder that never synced has no marks.
    if (!QFileInfo::exists(QDir(storageFolder).filePath(QLatin1String(kLedgerFileName)))) {
        return marked;
    }
    for (const auto& [noteId, conflict] : SyncLedger(storageFolder).load(SyncLedger::Part::Summary).conflicts) {
        marked.insert(conflict.winningVersion);
        marked.insert(conflict.otherVersion);
    }
    return marked;
}

SyncPlan SyncEngine::prepare(const SyncInput& input, TaskProgress& progress) {
    const std::lock_guard lock(impl_->roundMutex);
    impl_->checkSyncFolder();
    SyncPlan plan = impl_->prepare(input, progress);
    impl_->refreshShown();
    return plan;
}

void SyncEngine::commit(const SyncPlan& plan, const std::set<std::string>& skipped, std::int64_t now) {
    if (plan.quiet) {
        return; // nothing was decided, so nothing is recorded
    }
    const auto* changes = static_cast<const RoundChanges*>(plan.ledgerChanges.get());
    if (changes == nullptr) {
        throw StateError("The sync plan was not made by this engine.");
    }
    const std::lock_guard lock(impl_->roundMutex);
    impl_->checkSyncFolder();
    impl_->commit(*changes, skipped, now);
    if (impl_->quiet && impl_->quiet->changes == changes && skipped.empty()) {
        impl_->quiet->committed = true;
    }
    impl_->refreshShown();
}

void SyncEngine::Impl::checkSyncFolder() const {
    // A sync folder that is not there (a drive not mounted, a client not signed in) is never made
    // anew: files written into a stand-in folder would reach no other PC.
    if (!QFileInfo(syncFolder).isDir()) {
        throw FileSystemError("The sync folder cannot be found.", syncFolder);
    }
}

void SyncEngine::Impl::refreshShown() {
    const LedgerState state = ledger.load(SyncLedger::Part::Summary);
    SyncStatus status;
    status.lastSyncAt = unsavedSyncAt ? unsavedSyncAt : state.lastSyncAt;
    const std::int64_t now = status.lastSyncAt.value_or(0);
    std::uint64_t newest = 0;
    for (const auto& [sequence, file] : state.ownFiles) {
        newest = file.substantive ? std::max(newest, sequence) : newest;
    }
    status.everyPcUpToDate = !waitingForFiles;
    for (const auto& [device, peer] : state.peers) {
        if (!seenRecently(peer, now)) {
            continue;
        }
        ++status.otherPcs;
        status.everyPcUpToDate = status.everyPcUpToDate && peer.ackedHere >= newest;
    }
    std::vector<SyncConflict> conflicts;
    for (const auto& [noteId, conflict] : state.conflicts) {
        conflicts.push_back(conflict);
    }
    const std::lock_guard lock(shownMutex);
    shownStatus = status;
    shownConflicts = std::move(conflicts);
}

SyncStatus SyncEngine::status() const {
    const std::lock_guard lock(impl_->shownMutex);
    return impl_->shownStatus;
}

std::vector<SyncConflict> SyncEngine::conflicts() const {
    const std::lock_guard lock(impl_->shownMutex);
    return impl_->shownConflicts;
}

void SyncEngine::dismissConflict(const std::string& noteId) {
    const std::lock_guard lock(impl_->roundMutex);
    impl_->ledger.dismissConflict(noteId);
    impl_->refreshShown();
}

} // namespace notara::sync
