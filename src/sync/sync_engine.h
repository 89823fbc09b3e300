#pragma once

// Threads: a SyncEngine belongs to one sync worker at a time; prepare() and commit() run there,
// never two at once. The window's thread reads only the plan a round hands back, status() and
// conflicts(), which give what the last prepare or commit left and never wait for a round;
// dismissConflict() waits for a running prepare or commit to end.

#include "storage/note_history.h"
#include "storage/task_progress.h"
#include "sync/sync_types.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace notara::sync {

// The reason stored with the versions sync makes.
inline constexpr const char* kSyncReason = "sync";   // the note as this PC last saved it
inline constexpr const char* kMergeReason = "merge"; // two lines of versions merged

// A note as the store holds it now: its compact JSON payload (Note::toJson).
struct LocalNote {
    std::string id;
    std::shared_ptr<const std::string> payload;
};

// What the window hands one round.
struct SyncInput {
    // Every note held, trashed ones included, in list order.
    std::vector<LocalNote> notes;
    // Versions this PC's history kept since the last round (pauses, leaving a note...), to travel.
    std::vector<NoteVersion> keptVersions;
    // Notes this PC purged since the last round (emptied trash, the 7-day rule).
    std::vector<std::string> purgedNotes;
    std::int64_t now = 0;
};

// What one round decided for one note held (or to be held) here.
struct NoteOutcome {
    std::string noteId;
    // The payload the round saw for it (null: the note was not here). The window applies the
    // outcome only while the note still holds exactly this; otherwise the next round merges again.
    std::shared_ptr<const std::string> expected;
    // The note's new payload; nothing when the note is to be removed for good.
    std::optional<std::string> payload;
    // Two PCs changed one field (the body most of all) independently: `payload` holds one side's
    // value and the other's is kept as the version `otherVersion` in the note's history.
    bool conflict = false;
    std::string winningVersion;
    std::string otherVersion;
};

// A round's result, applied by the window and then committed.
struct SyncPlan {
    std::vector<NoteOutcome> outcomes;
    // Versions that arrived or that this round made (for local changes and merges), for the
    // local history; committed with the notes' save.
    std::vector<NoteVersion> versions;
    // Notes whose history is to be removed with them.
    std::vector<std::string> purged;
    // How many active notes this plan moves to the trash or removes, of how many active notes.
    std::size_t trashedOrPurged = 0;
    std::size_t activeBefore = 0;
    // Whether the folder holds files that could not be read yet (partial, damaged, unknown).
    bool waitingForFiles = false;
    // Opaque to the window: what commit() records.
    std::shared_ptr<const void> ledgerChanges;

    // Nothing arrived and nothing changed here since a round that found nothing to do: there is
    // nothing to apply, and nothing to commit.
    bool quiet = false;

    bool isEmpty() const { return outcomes.empty() && versions.empty() && purged.empty(); }
    // A batch that trashes or purges more than half of the notes waits for the user.
    bool needsConfirmation() const { return trashedOrPurged > 1 && trashedOrPurged * 2 > activeBefore; }
};

// The state the storage line shows.
struct SyncStatus {
    // When a round last completed (microseconds), if ever.
    std::optional<std::int64_t> lastSyncAt;
    // Every other PC known has applied this PC's newest file, and every file of theirs here has
    // been read.
    bool everyPcUpToDate = true;
    std::size_t otherPcs = 0;
};

// A note whose two PCs' changes could not both be kept in the note.
struct SyncConflict {
    std::string noteId;
    std::string winningVersion;
    std::string otherVersion;
};

// Sync of one storage folder with one sync folder. The ledger (this PC's id, the versions known,
// the head of every note, what was applied) lives in "sync-state.sqlite3" in the storage folder.
class SyncEngine {
public:
    static constexpr const char* kLedgerFileName = "sync-state.sqlite3";

    // Opens or creates the ledger of `storageFolder`. Raises on failure.
    SyncEngine(const QString& storageFolder, const QString& syncFolder);
    ~SyncEngine();
    SyncEngine(const SyncEngine&) = delete;
    SyncEngine& operator=(const SyncEngine&) = delete;

    // The versions the "changed on two PCs" marks of `storageFolder` name: the history keeps them
    // while the marks stand, however old. None when the folder has no ledger. Raises when the
    // ledger cannot be read.
    static std::set<std::string> markedVersions(const QString& storageFolder);

    const std::string& deviceId() const;
    const QString& syncFolder() const;

    // Reads what arrived, merges it with the notes as they are now, and plans the outcome. Writes
    // nothing. Deterministic: the same versions known give the same notes on every PC.
    SyncPlan prepare(const SyncInput& input, TaskProgress& progress);
    // After the window applied the plan and the save landed: records it, publishes this PC's new
    // versions as a file of its own, and compacts. `skipped` names the outcomes the window did
    // not apply (the note changed meanwhile); they are planned again next round.
    void commit(const SyncPlan& plan, const std::set<std::string>& skipped, std::int64_t now);

    SyncStatus status() const;
    // The notes changed on two PCs at once, on this PC: marked by the merge that met the conflict
    // (made here or arrived), kept until dismissed, until the note is next changed here, or until
    // it is purged.
    std::vector<SyncConflict> conflicts() const;
    // The user has seen the comparison; the mark goes.
    void dismissConflict(const std::string& noteId);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace notara::sync
