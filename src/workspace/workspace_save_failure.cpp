// Saves that fail: saying why, keeping the unsaved notes in a recovery copy, putting this copy's
// edits on top of another copy's, and not closing over unsaved edits.
#include "model/errors.h"
#include "storage/backup_files.h"
#include "workspace/merge_edits.h"
#include "workspace/notes_home_page_state.h"
#include "workspace/sync_triggers.h"

#include <QDir>

#include <unordered_map>

namespace notara {

namespace {

QString failureReason(const AppStrings& texts, SaveFailure reason) {
    switch (reason) {
    case SaveFailure::anotherCopy:
        return texts.saveFailedAnotherCopy();
    case SaveFailure::diskFull:
        return texts.saveFailedDiskFull();
    case SaveFailure::readOnly:
        return texts.saveFailedReadOnly();
    case SaveFailure::damaged:
        return texts.saveFailedDamaged();
    case SaveFailure::other:
        break;
    }
    return texts.notesSaveFailed();
}

} // namespace

void NotesHomePageState::saveReported(const std::exception_ptr& error) {
    if (error) {
        saveFailed(classifySaveFailure(error));
        return;
    }
    // What loading changed is saved now; from here on every change is an edit of the user's.
    changedByLoadOnly_.clear();
    setLastSaveSucceeded(true);
    // An edit travels a moment after the typing pauses; a round's own save starts no round.
    if (syncTriggers_ && !savingSync_) {
        syncTriggers_->saved();
    }
}

bool NotesHomePageState::saveFailed(SaveFailure reason) {
    const bool startsRun = lastSaveSucceeded_;
    const bool reasonChanged = lastSaveFailure_ != reason;
    if (startsRun) {
        unsavedCopyPath_.reset();
    }
    lastSaveFailure_ = reason;
    const bool hadCopy = unsavedCopyPath_.has_value();
    const bool kept = keepUnsavedCopy();
    setLastSaveSucceeded(false);
    if (!isShown()) {
        return false;
    }
    // Said once per run of failures, not at every keystroke: the status line keeps saying
    // "Save failed" meanwhile. A new reason, or a copy that could be written at last, is news.
    if (!startsRun && !reasonChanged && (!kept || hadCopy)) {
        return false;
    }
    showMessage(saveFailureMessage());
    if (reason == SaveFailure::anotherCopy) {
        // Offered beside the note rather than asked: a question would take the keys the user is
        // typing, and every one of them must reach the note (and with it the recovery copy).
        setReloadOffered(true);
    }
    return true;
}

void NotesHomePageState::setReloadOffered(bool offered) {
    if (offered == reloadOffered_) {
        return;
    }
    reloadOffered_ = offered;
    if (isShown()) {
        emit reloadOfferChanged();
    }
}

void NotesHomePageState::acceptReloadOffer() {
    waitForSaves();
    if (lastSaveFailure_ != SaveFailure::anotherCopy) {
        setReloadOffered(false);
        return;
    }
    reloadAndReapplyEdits();
}

void NotesHomePageState::declineReloadOffer() {
    setReloadOffered(false);
}

void NotesHomePageState::settingsSaveFailed(const std::exception_ptr& error) {
    // The notes are not concerned and need no recovery copy; the reason is the same news.
    showMessage(failureReason(strings(), classifySaveFailure(error)));
}

bool NotesHomePageState::keepUnsavedCopy() {
    if (storageDirectoryPath_.isEmpty()) {
        return false;
    }
    // A backup document, indented as the copy kept before a restore, so Restore JSON takes it back.
    const std::string document = backupPayload().dump(2);
    // One copy per run of failures, rewritten with the latest notes at each failed save: it never
    // replaces the copy of an earlier run, and a run of typing leaves one file, not one per
    // keystroke. Where it cannot be written (the folder that refuses the saves usually refuses it
    // too), it goes to the next writable folder of the user's own.
    if (unsavedCopyPath_) {
        try {
            writeAtomicText(*unsavedCopyPath_, std::string_view(document), clock());
            return true;
        } catch (...) {
            unsavedCopyPath_.reset();
        }
    }
    for (const QString& folder : location_.recoveryFolders(storageDirectoryPath_)) {
        try {
            const QString path = recoveryCopyPath(folder, QStringLiteral("unsaved-"), clock().now());
            writeAtomicText(path, std::string_view(document), clock());
            unsavedCopyPath_ = path;
            return true;
        } catch (...) {
        }
    }
    return false;
}

QString NotesHomePageState::saveFailureMessage() const {
    const AppStrings texts = strings();
    // In the form the system's file manager shows, so the user can find the file.
    const QString where = unsavedCopyPath_
                              ? texts.recoveryCopyKept(QDir::toNativeSeparators(*unsavedCopyPath_))
                              : texts.recoveryCopyFailed();
    return failureReason(texts, lastSaveFailure_.value_or(SaveFailure::other)) + u' ' + where;
}

void NotesHomePageState::manualSave() {
    waitForSaves();
    if (lastSaveFailure_ == SaveFailure::anotherCopy) {
        // A plain save can never succeed again; the way out is to reload, offered again.
        showMessage(saveFailureMessage());
        setReloadOffered(true);
        return;
    }
    std::exception_ptr error;
    try {
        saver_.save();
    } catch (...) {
        error = std::current_exception();
    }
    const AppStrings texts = strings();
    if (!error) {
        saveReported(nullptr);
        showMessage(texts.notesSaved());
        return;
    }
    const SaveFailure reason = classifySaveFailure(error);
    if (reason == SaveFailure::readOnly && reloadAndReapplyEdits(true)) {
        showMessage(texts.notesSaved());
        return;
    }
    // The user asked, so a failure answers every time, also within a run that said it already.
    if (!saveFailed(reason)) {
        showMessage(saveFailureMessage());
    }
}

bool NotesHomePageState::retrySave() {
    waitForSaves();
    if (lastSaveFailure_ == SaveFailure::anotherCopy) {
        return reloadAndReapplyEdits();
    }
    const std::optional<SaveFailure> before = lastSaveFailure_;
    if (saveNotes()) {
        return true;
    }
    // A store opened while its file could not be written stays read-only for good; opened again it
    // writes, once the folder can be written. What another copy saved meanwhile is merged.
    if (lastSaveFailure_ == SaveFailure::readOnly && reloadAndReapplyEdits(true)) {
        return true;
    }
    if (before == lastSaveFailure_) {
        showMessage(saveFailureMessage());
    }
    return false;
}

bool NotesHomePageState::reloadAndReapplyEdits(bool quietly) {
    const AppStrings texts = strings();
    MergedNotes merged;
    // Per merged note, the text the fresh store read where the note is that row as it is: handed
    // back, it rewrites nothing, so a row nobody changed here keeps its bytes.
    std::vector<PreparedPayload> standIns;
    bool theirsUnchanged = false;
    try {
        if (!saver_.isOpen()) {
            throw StateError("Storage is not open.");
        }
        NoteSaver::Reopened reopened = saver_.reopen(storageDirectoryPath_);
        theirsUnchanged = reopened.changes.changedElsewhere.empty();
        std::vector<Note> theirs = std::move(reopened.stored.notes);
        for (std::size_t i = 0; i < theirs.size(); ++i) {
            if (reopened.stored.payloads[i]) {
                theirs[i] = Note::fromJson(*reopened.stored.payloads[i], clock());
            }
        }
        merged =
            mergeEdits(notes_.all(), std::move(theirs), reopened.changes, changedByLoadOnly_, texts, clock());
        std::vector<PreparedPayload> payloads;
        payloads.reserve(merged.notes.size());
        standIns.resize(merged.notes.size());
        for (std::size_t i = 0; i < merged.notes.size(); ++i) {
            const std::size_t row = merged.theirsIndex[i];
            if (row != MergedNotes::kNotTheirs && reopened.stored.texts[row] &&
                !(reopened.stored.payloads[row] && Note::convertsBody(*reopened.stored.payloads[row]))) {
                standIns[i].text = reopened.stored.texts[row];
                payloads.push_back(standIns[i]);
            } else {
                payloads.push_back(PreparedPayload::fromJson(merged.notes[i].toJson()));
            }
        }
        // A note the merge changes or takes away is kept as it was here, with the merged notes.
        std::unordered_map<QString, const Note*> mergedById;
        for (const Note& note : merged.notes) {
            mergedById.emplace(note.id, &note);
        }
        const std::int64_t now = clock().now().microsecondsSinceEpoch();
        for (const Note& note : notes_) {
            const auto found = mergedById.find(note.id);
            if (found == mergedById.end() || !(*found->second == note)) {
                keepVersion(versions_.beforeReplacing(note, version_reason::kReload, now));
            }
        }
        saver_.replaceStore(std::move(reopened.store), payloads, settings_.toJson());
    } catch (...) {
        if (!quietly) {
            showMessage(texts.reloadFailed());
        }
        return false;
    }

    std::optional<QString> selected = selectedNoteId_;
    if (selected) {
        // The user goes on looking at their own version of the note.
        if (const auto copy = merged.conflictCopies.find(*selected); copy != merged.conflictCopies.end()) {
            selected = copy->second;
        }
    }
    const std::size_t conflicts = merged.conflictCopies.size();
    adoptLoadedNotes(std::move(merged.notes), std::move(standIns));
    changedByLoadOnly_.clear();
    setLastSaveSucceeded(true);
    if (theirsUnchanged) {
        // The merge is this copy's notes as they are (a store opened again once it could be
        // written): the editor keeps its text, cursor and undo steps.
        if (!quietly) {
            showMessage(texts.notesReloaded());
        }
        return true;
    }
    if (!selected || notes_.find(*selected) == nullptr) {
        selected = firstActiveNoteId();
    }
    setSelectedNoteId(selected);
    syncControllersWithSelectedNote();
    if (!quietly) {
        showMessage(conflicts == 0 ? texts.notesReloaded()
                                   : texts.notesReloaded() + u' ' + texts.conflictingCopiesKept(conflicts));
    }
    return true;
}

bool NotesHomePageState::confirmClose() {
    // A save still being written decides whether anything is left unsaved.
    waitForSaves();
    if (lastSaveSucceeded_ || !saver_.isOpen()) {
        return true;
    }
    const AppStrings texts = strings();
    UnsavedCloseRequest question;
    question.title = texts.unsavedCloseTitle();
    question.body = failureReason(texts, lastSaveFailure_.value_or(SaveFailure::other)) + u'\n' +
                    texts.unsavedCloseBody();
    question.saveAgainLabel = texts.saveAgain();
    question.keepCopyLabel = texts.keepRecoveryCopyAndClose();
    question.cancelLabel = texts.cancel();
    switch (dialogs_.askUnsavedClose(question)) {
    case UnsavedCloseAnswer::saveAgain:
        return retrySave();
    case UnsavedCloseAnswer::keepRecoveryCopy:
        // The copy gets the very latest notes; without it nothing would hold them after closing.
        if (keepUnsavedCopy()) {
            return true;
        }
        showMessage(texts.recoveryCopyFailed());
        return false;
    case UnsavedCloseAnswer::cancel:
        break;
    }
    return false;
}

} // namespace notara
