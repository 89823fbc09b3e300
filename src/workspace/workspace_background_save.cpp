// Saving long notes on a thread of their own. Converting a note of megabytes to its payload,
// checking it and writing it takes longer than a keystroke may, so such a save runs beside the
// window; the edits made meanwhile are saved together right after it, so the newest notes are
// always the last written. Only one thread uses the store at a time: everything else that touches
// it waits for the save in flight first.
#include "workspace/background_save.h"
#include "workspace/notes_home_page_state.h"

#include <utility>

namespace notara {

namespace {

// About 256 thousand characters to convert: a long pasted text or a checklist of a few thousand
// items. Below it a save takes a few milliseconds and runs at once, as it always did.
constexpr std::size_t kBackgroundSaveSize = std::size_t(1) << 18;

} // namespace

void NotesHomePageState::autosave() {
    if (backgroundSave_) {
        saveWanted_ = true;
        return;
    }
    if (store_ && notes_.unconvertedSize() >= kBackgroundSaveSize) {
        startBackgroundSave();
        return;
    }
    saveNotes();
}

void NotesHomePageState::startBackgroundSave() {
    auto save = std::make_unique<BackgroundSave>();
    save->payloads = notes_.deferPayloads();
    save->settings = settings_.toJson();
    BackgroundSave* job = save.get();
    NoteStore* store = store_.get();
    save->task = std::make_unique<BackgroundTask>([job, store](TaskProgress&) {
        job->payloads.convert();
        store->save(job->payloads.payloads, job->settings);
    });
    // Queued: the task's signal comes from its own event; taking the outcome deletes the task.
    connect(save->task.get(), &BackgroundTask::finished, this, &NotesHomePageState::collectBackgroundSave,
            Qt::QueuedConnection);
    backgroundSave_ = std::move(save);
}

void NotesHomePageState::collectBackgroundSave() {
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
    }
    // What was converted is right for the notes it was converted from, saved or not; keeping it
    // lets the next save pass over them, as after a save written at once.
    for (DeferredPayloads::Conversion& conversion : done->payloads.conversions) {
        notes_.adoptPayload(conversion.index, conversion.stamp,
                            std::move(done->payloads.payloads[conversion.index]));
    }
    if (error) {
        saveFailed(classifySaveFailure(error));
    } else {
        setLastSaveSucceeded(true);
    }
    if (saveWanted_) {
        saveWanted_ = false;
        autosave();
    }
}

void NotesHomePageState::finishPendingSaves() {
    // Taking one save's outcome may start the one the later edits wait for; that is waited for too.
    while (backgroundSave_) {
        backgroundSave_->task->wait();
        collectBackgroundSave();
    }
}

} // namespace notara
