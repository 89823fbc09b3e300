// The store's one owner. Converting a note of megabytes to its payload, checking it and writing it
// takes longer than a keystroke may, so such a save runs beside the window; the edits made meanwhile
// are saved together right after it, so the newest notes are always the last written. Only one
// thread uses the store at a time: everything else that touches it waits for the save in flight.
#include "workspace/note_saver.h"

#include "workspace/background_task.h"

#include <utility>

namespace notara {

namespace {

// About 256 thousand characters to convert: a long pasted text or a checklist of a few thousand
// items. Below it a save takes a few milliseconds and runs at once, as it always did.
constexpr std::size_t kBackgroundSaveSize = std::size_t(1) << 18;

} // namespace

// A save of the notes written on a worker: what the worker reads and writes. The window's thread
// reads it again only once the worker has ended.
struct BackgroundSave {
    DeferredPayloads payloads;
    Json settings;
    std::vector<NoteVersion> versions;
    // Hears the outcome after the report, for a caller that goes on once this save is in.
    NoteSaver::Outcome landed;
    // Last, so that it goes first: its end waits for the thread that uses the members above.
    std::unique_ptr<BackgroundTask> task;
};

NoteSaver::NoteSaver(NoteList& notes, SettingsSource settings, Outcome reported)
    : notes_(notes), settings_(std::move(settings)), reported_(std::move(reported)) {}

NoteSaver::~NoteSaver() {
    // Nothing is reported any more; the worker is only waited for, so the store outlives it.
    if (backgroundSave_) {
        backgroundSave_->task->wait();
    }
    backgroundSave_.reset();
    if (store_) {
        store_->close();
    }
}

NoteStore& NoteSaver::openStore() {
    if (!store_) {
        throw StateError("Storage is not open.");
    }
    return *store_;
}

void NoteSaver::installStore(std::unique_ptr<NoteStore> next) {
    if (store_) {
        store_->close();
    }
    store_ = std::move(next);
    // Texts that only the old store knew by identity mean nothing to the new one.
    notes_.storeReplaced();
}

void NoteSaver::open(const QString& folder) {
    close();
    installStore(std::make_unique<NoteStore>(folder));
}

void NoteSaver::replaceStore(std::unique_ptr<NoteStore> next, std::span<const PreparedPayload> payloads,
                             const Json& settings) {
    replaceStoreOnceWritten(std::move(next),
                            [&](NoteStore& store) { store.save(payloads, settings, pendingVersions_); });
    pendingVersions_.clear();
}

void NoteSaver::replaceStoreOnceWritten(std::unique_ptr<NoteStore> next,
                                        const std::function<void(NoteStore&)>& write) {
    // The store in use gets the notes as they are now before it is let go.
    finishPendingSaves();
    try {
        write(*next);
    } catch (...) {
        next->close();
        throw;
    }
    installStore(std::move(next));
}

namespace {

// Makes the payloads and writes them to `store` on a worker through `run`, then waits for the
// worker to end, whatever `run` made of it.
void writeOnWorker(NoteStore& store, const NoteSaver::Payloads& prepare, const Json& settings,
                   std::span<const NoteVersion> versions, const NoteSaver::TaskRunner& run) {
    BackgroundTask task([&](TaskProgress& progress) {
        std::vector<NoteVersion> kept(versions.begin(), versions.end());
        const std::vector<Json> payloads = prepare(progress, kept);
        progress.checkCancelled();
        std::vector<PreparedPayload> prepared;
        prepared.reserve(payloads.size());
        for (const Json& payload : payloads) {
            // Borrowed for the call: the list above outlives it.
            prepared.push_back({std::shared_ptr<const Json>(std::shared_ptr<const Json>(), &payload), nullptr});
        }
        store.save(prepared, settings, kept);
    });
    run(task);
    task.wait();
    task.result();
}

} // namespace

std::vector<Json> NoteSaver::payloadsOf(const std::vector<Note>& notes, TaskProgress& progress) {
    std::vector<Json> payloads;
    payloads.reserve(notes.size());
    for (const Note& note : notes) {
        progress.checkCancelled();
        payloads.push_back(note.toJson());
    }
    return payloads;
}

void NoteSaver::rewriteRows(const Payloads& prepare, const Json& settings, const TaskRunner& run) {
    finishPendingSaves();
    writeOnWorker(openStore(), prepare, settings, pendingVersions_, run);
    pendingVersions_.clear();
    // Every row now holds the text this save wrote; a note kept unchanged in the list still holds
    // the text the store handed out for it before, which it no longer knows.
    notes_.storeReplaced();
}

void NoteSaver::replaceStore(std::unique_ptr<NoteStore> next, const Payloads& prepare, const Json& settings,
                             const std::function<void()>& commit, const TaskRunner& run) {
    replaceStoreOnceWritten(std::move(next), [&](NoteStore& store) {
        writeOnWorker(store, prepare, settings, pendingVersions_, run);
        if (commit) {
            commit();
        }
    });
    pendingVersions_.clear();
}

void NoteSaver::close() {
    finishPendingSaves();
    if (store_) {
        store_->close();
        store_.reset();
    }
}

void NoteSaver::save() {
    finishPendingSaves();
    openStore().save(notes_.payloads(), settings_(), pendingVersions_);
    pendingVersions_.clear();
}

void NoteSaver::keepVersions(std::vector<NoteVersion> versions) {
    pendingVersions_.insert(pendingVersions_.end(), std::make_move_iterator(versions.begin()),
                            std::make_move_iterator(versions.end()));
}

void NoteSaver::autosave() {
    if (backgroundSave_) {
        saveWanted_ = true;
        return;
    }
    if (store_ && notes_.unconvertedSize() >= kBackgroundSaveSize) {
        startBackgroundSave();
        return;
    }
    std::exception_ptr error;
    try {
        save();
    } catch (...) {
        error = std::current_exception();
    }
    reported_(error);
}

void NoteSaver::startBackgroundSave() {
    auto save = std::make_unique<BackgroundSave>();
    save->payloads = notes_.deferPayloads();
    save->settings = settings_();
    save->versions = std::move(pendingVersions_);
    pendingVersions_.clear();
    BackgroundSave* job = save.get();
    NoteStore* store = store_.get();
    save->task = std::make_unique<BackgroundTask>([job, store](TaskProgress&) {
        job->payloads.convert();
        store->save(job->payloads.payloads, job->settings, job->versions);
    });
    // Queued: the task's signal comes from its own event; taking the outcome deletes the task.
    connect(save->task.get(), &BackgroundTask::finished, this, &NoteSaver::collectBackgroundSave,
            Qt::QueuedConnection);
    backgroundSave_ = std::move(save);
}

void NoteSaver::collectBackgroundSave() {
    // A late signal of a save that finishPendingSaves() already took, or one still being written.
    if (!backgroundSave_ || !backgroundSave_->task->isFinished()) {
        return;
    }
    const std::unique_ptr<BackgroundSave> done = std::move(backgroundSave_);
    std::exception_ptr error;
    try {
        done->task->result();
    } catch (...) {
        error = std::current_exception();
        // Not written: they wait for the next save, before any kept since.
        pendingVersions_.insert(pendingVersions_.begin(), std::make_move_iterator(done->versions.begin()),
                                std::make_move_iterator(done->versions.end()));
    }
    // What was converted is right for the notes it was converted from, saved or not; keeping it
    // lets the next save pass over them, as after a save written at once.
    for (DeferredPayloads::Conversion& conversion : done->payloads.conversions) {
        notes_.adoptPayload(conversion.index, conversion.stamp,
                            std::move(done->payloads.payloads[conversion.index]));
    }
    reported_(error);
    if (done->landed) {
        done->landed(error);
    }
    if (saveWanted_) {
        saveWanted_ = false;
        autosave();
    }
}

void NoteSaver::saveOnWorker(Outcome landed) {
    finishPendingSaves();
    if (!store_) {
        const std::exception_ptr error = std::make_exception_ptr(StateError("Storage is not open."));
        reported_(error);
        landed(error);
        return;
    }
    startBackgroundSave();
    backgroundSave_->landed = std::move(landed);
}

void NoteSaver::finishPendingSaves() {
    // Taking one save's outcome may start the one the later edits wait for; that is waited for too.
    while (backgroundSave_) {
        backgroundSave_->task->wait();
        collectBackgroundSave();
    }
}

NoteSaver::Reopened NoteSaver::reopen(const QString& folder) {
    finishPendingSaves();
    Reopened reopened;
    reopened.store = std::make_unique<NoteStore>(folder);
    reopened.stored = reopened.store->readNotes();
    // Compared after the folder's rows were read: a change made in between makes the merge's save
    // fail rather than be missed.
    try {
        reopened.changes = openStore().compareWithSnapshot(notes_.payloads());
    } catch (...) {
        // The store in use cannot tell (closed, or its file unreadable): every note counts as changed
        // on both sides, so a note that differs is kept twice rather than overwritten.
        for (const Note& note : notes_) {
            reopened.changes.changedHere.insert(note.id.toStdString());
            reopened.changes.changedElsewhere.insert(note.id.toStdString());
        }
        for (const Note& note : reopened.stored.notes) {
            reopened.changes.changedElsewhere.insert(note.id.toStdString());
        }
        for (const auto& payload : reopened.stored.payloads) {
            if (payload) {
                reopened.changes.changedElsewhere.insert(payload->at("id").get<std::string>());
            }
        }
    }
    return reopened;
}

} // namespace notara
