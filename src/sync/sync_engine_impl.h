#pragma once

// The engine's inside, shared by the round (sync_round.cpp) and the commit (sync_engine.cpp).

#include "sync/sync_engine.h"
#include "sync/sync_ledger.h"

#include <QString>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace notara::sync {

// After this long without a file, a PC no longer holds back compaction nor counts as one that
// must be up to date.
inline constexpr std::int64_t kPeerSilenceLimit = 90LL * 24 * 3'600'000'000LL;
// Own files since the newest snapshot after which the next commit writes a snapshot.
inline constexpr std::size_t kFilesBeforeSnapshot = 64;
// Entries per file: a first publication of a hundred thousand notes becomes many files of a size
// every sync client moves without trouble.
inline constexpr std::size_t kEntriesPerFile = 2000;
inline constexpr const char* kPurgeReason = "purge";

// What one round decided, handed to the window opaquely and back to commit().
struct RoundChanges {
    QString syncFolder;
    bool resetFolder = false;
    // Versions read from other PCs' files (not published again).
    std::vector<NoteVersion> arrived;
    // Versions this PC publishes: its sync versions, versions its history kept, merges.
    std::vector<NoteVersion> local;
    std::vector<NoteVersion> merges;
    std::map<std::string, std::vector<std::string>> listedAncestors;
    std::vector<NoteVersion> arrivedPurges;
    std::vector<NoteVersion> localPurges;
    std::map<std::string, PeerState> peers;
    // The version each note's store content equals once the outcome is applied...
    std::map<std::string, LocalHead> heads;
    // ...and while it is not (the window skipped it).
    std::map<std::string, LocalHead> headsIfSkipped;
    std::vector<SyncConflict> conflicts;
    // The conflict each merge made here met, published with it.
    std::map<std::string, SyncConflict> mergeConflicts;
    std::set<std::string> clearedConflicts;
    bool waitingForFiles = false;
};

struct SyncEngine::Impl {
    Impl(const QString& storage, const QString& sync)
        : storageFolder(storage), syncFolder(sync), ledger(storage) {}

    SyncPlan prepare(const SyncInput& input, TaskProgress& progress);
    void commit(const RoundChanges& changes, const std::set<std::string>& skipped, std::int64_t now);

    // What status() and conflicts() show, from the ledger as the last round left it. Called with
    // `roundMutex` held.
    void refreshShown();
    // Raises FileSystemError when the sync folder is not there.
    void checkSyncFolder() const;

    QString storageFolder;
    QString syncFolder;
    // Guards the ledger: held by a round's prepare and commit, and by a dismissal.
    std::mutex roundMutex;
    SyncLedger ledger;
    // Whether the last round left files unread.
    bool waitingForFiles = false;
    // The time of the last round where it wrote nothing else to the ledger.
    std::optional<std::int64_t> unsavedSyncAt;
    // What the last round that found nothing to do saw. Once it is committed, a round that sees
    // the same files of other PCs and the same notes would find nothing either, and is skipped:
    // at a hundred thousand notes a full round reads every note's head from the ledger, which a
    // poll every few seconds must not cost.
    struct QuietRound {
        std::string otherFiles;
        std::vector<LocalNote> notes;
        const RoundChanges* changes = nullptr;
        bool committed = false;
    };
    std::optional<QuietRound> quiet;

    // Guards what the window's thread reads while a round runs on the worker.
    mutable std::mutex shownMutex;
    SyncStatus shownStatus;
    std::vector<SyncConflict> shownConflicts;
};

} // namespace notara::sync
