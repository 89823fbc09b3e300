#pragma once

// Threads: every member of NoteSaver is called on the window's thread. The one piece of work that
// runs elsewhere is a save in flight: its job runs on a worker and touches only the store and the
// copies in its BackgroundSave. Nothing on the window's thread reaches the store meanwhile, because
// every door to it below (withStore, save, the replacements, close) waits for that job first.

#include "model/errors.h"
#include "model/json.h"
#include "storage/note_store.h"
#include "workspace/note_list.h"

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace notara {

struct BackgroundSave;
class BackgroundTask;
class TaskProgress;

// The one owner of the open NoteStore. It alone holds the store, the save written in the background
// and the notes' stand-in texts (the payloads of the note list, which only it reads), so that
// whatever replaces the store or rewrites its rows resets what depended on them in one place.
class NoteSaver : public QObject {
    Q_OBJECT

public:
    // The settings object every save writes beside the notes.
    using SettingsSource = std::function<Json()>;
    // Hears the outcome of every autosave, written at once or in the background: null when it
    // succeeded. Called on the window's thread, never from inside a throw.
    using Outcome = std::function<void(const std::exception_ptr& error)>;

    NoteSaver(NoteList& notes, SettingsSource settings, Outcome reported);
    // Waits for a save in flight; the store is closed with it.
    ~NoteSaver() override;
    NoteSaver(const NoteSaver&) = delete;
    NoteSaver& operator=(const NoteSaver&) = delete;

    bool isOpen() const { return store_ != nullptr; }

    // Lends the store to `use(NoteStore&)` once any save in flight is over and gives what `use`
    // gives. Raises StateError("Storage is not open.") without a store. `use` must not keep it.
    template <typename Use> decltype(auto) withStore(Use&& use) {
        finishPendingSaves();
        return std::forward<Use>(use)(openStore());
    }

    // Opens the store of `folder` in place of the one in use, which is closed first. On failure
    // no store is open and the error is raised.
    void open(const QString& folder);
    // Puts `next` in place of the store in use once `payloads` (with `settings`) are written to it;
    // they may be texts `next` handed out (NoteStore::readNotes). A failure raises and leaves the
    // store in use, and the notes' payloads, as they were.
    void replaceStore(std::unique_ptr<NoteStore> next, std::span<const PreparedPayload> payloads,
                      const Json& settings);

    // The long replacements, run on a worker: rewriteRows makes the rows of the store in use hold
    // exactly the payloads (a restore; the list handed out texts the rows no longer hold, so its
    // payloads are rebuilt by the next save), replaceStore puts `next` in place once they are
    // written to it and `commit` has run (a folder move). `prepare` makes the payloads there (and
    // whatever goes with them, such as a recovery copy); it touches only what it was given. `run`
    // starts the task and waits for it while the window keeps drawing (WorkspaceDialogs::waitForTask);
    // the task is always waited for to its end here, since once its write has begun it can no
    // longer be stopped. Raises what the task raised: OperationCancelled when stopped before writing.
    // `prepare` may add versions to keep with the write (the notes a restore replaces).
    using Payloads = std::function<std::vector<Json>(TaskProgress& progress, std::vector<NoteVersion>& versions)>;
    using TaskRunner = std::function<void(BackgroundTask& task)>;
    void rewriteRows(const Payloads& prepare, const Json& settings, const TaskRunner& run);
    void replaceStore(std::unique_ptr<NoteStore> next, const Payloads& prepare, const Json& settings,
                      const std::function<void()>& commit, const TaskRunner& run);
    // The payloads of `notes` for a `prepare` of the above, stopping between two notes when asked.
    static std::vector<Json> payloadsOf(const std::vector<Note>& notes, TaskProgress& progress);
    // Waits for a save in flight, then closes the store.
    void close();

    // Writes every note and the settings now, once a save in flight is over; raises what the store
    // raised.
    void save();
    // The save after an edit: at once while what it converts and writes is small; otherwise on a
    // worker, so the window goes on answering while a long note is written. Edits made while one is
    // written wait and go into the next save, which holds them all. Reports to `reported`.
    void autosave();
    // A save that may be large whatever the notes' size (a sync round's thousands of versions):
    // written on a worker once any save in flight is over. `landed` hears its outcome on the
    // window's thread right after `reported` has, before the save that edits made meanwhile wait
    // for starts.
    void saveOnWorker(Outcome landed);
    // Waits until every save asked for so far has been written or has failed and been reported.
    void finishPendingSaves();

    // Versions of notes to keep: they go into the next save that reaches the store, in the same
    // transaction, and wait for the one after when it fails.
    void keepVersions(std::vector<NoteVersion> versions);
    // Those not yet written, oldest first.
    const std::vector<NoteVersion>& pendingVersions() const { return pendingVersions_; }
    void replacePendingVersions(std::vector<NoteVersion> versions) { pendingVersions_ = std::move(versions); }

    // The folder's store opened afresh and read, with the notes changed on either side since the
    // store in use last read or wrote its rows: what a reload merges. Changes nothing in use.
    struct Reopened {
        std::unique_ptr<NoteStore> store;
        StoredNotes stored;
        SnapshotComparison changes;
    };
    Reopened reopen(const QString& folder);

private:
    NoteStore& openStore();
    void replaceStoreOnceWritten(std::unique_ptr<NoteStore> next,
                                 const std::function<void(NoteStore&)>& write);
    void installStore(std::unique_ptr<NoteStore> next);
    void startBackgroundSave();
    // Takes the outcome of the save written in the background, if it is over, and starts the save
    // the edits made meanwhile are waiting for.
    void collectBackgroundSave();

    NoteList& notes_;
    SettingsSource settings_;
    Outcome reported_;
    std::unique_ptr<NoteStore> store_;
    // The notes changed while a save was written in the background.
    bool saveWanted_ = false;
    std::vector<NoteVersion> pendingVersions_;
    // Last, so that it goes first: its end waits for the worker that uses the store.
    std::unique_ptr<BackgroundSave> backgroundSave_;
};

} // namespace notara
