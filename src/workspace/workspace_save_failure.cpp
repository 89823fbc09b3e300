// Saves that fail: saying why, keeping the unsaved notes in a recovery copy, putting this copy's
// edits on top of another copy's, and not closing over unsaved edits.
#include "model/errors.h"
#include "storage/backup_files.h"
#include "workspace/notes_home_page_state.h"

#include <QDir>
#include <QPointer>

#include <map>
#include <set>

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

struct MergedNotes {
    std::vector<Note> notes;
    // The id of a note both copies changed -> the id of this copy's version, kept as a new note.
    std::map<QString, QString> conflictCopies;
};

// The other copy's notes with this copy's changes on top. A change made here wins where the other
// copy left the note alone; where both changed it, neither is overwritten.
MergedNotes mergeEdits(const std::vector<Note>& mine, std::vector<Note> theirs,
                       const SnapshotComparison& changes, const AppStrings& texts, const Clock& clock) {
    const auto changedHere = [&](const QString& id) {
        return changes.changedHere.contains(id.toStdString());
    };
    const auto changedElsewhere = [&](const QString& id) {
        return changes.changedElsewhere.contains(id.toStdString());
    };
    MergedNotes merged;
    merged.notes = std::move(theirs);
    std::map<QString, std::size_t> positions;
    std::set<QString> takenIds;
    for (std::size_t i = 0; i < merged.notes.size(); ++i) {
        positions.emplace(merged.notes[i].id, i);
        takenIds.insert(merged.notes[i].id);
    }
    std::set<QString> mineIds;
    for (const Note& note : mine) {
        mineIds.insert(note.id);
        takenIds.insert(note.id);
    }
    std::int64_t nextId = clock.now().microsecondsSinceEpoch();
    for (const Note& note : mine) {
        if (!changedHere(note.id)) {
            continue;
        }
        const auto position = positions.find(note.id);
        if (position == positions.end()) {
            // New here, or changed here while the other copy removed it: the edit is kept.
            merged.notes.push_back(note);
        } else if (!changedElsewhere(note.id)) {
            merged.notes[position->second] = note;
        } else if (merged.notes[position->second] != note) {
            Note copy = note;
            while (takenIds.contains(QString::number(nextId))) {
                ++nextId;
            }
            copy.id = QString::number(nextId);
            takenIds.insert(copy.id);
            copy.title = texts.conflictingCopyTitle(note.title);
            copy.hasAutomaticTitle = false;
            merged.conflictCopies.emplace(note.id, copy.id);
            merged.notes.push_back(std::move(copy));
        }
    }
    // Removed here (the trash emptied or purged) and left alone there: removed.
    std::erase_if(merged.notes, [&](const Note& note) {
        return !mineIds.contains(note.id) && changedHere(note.id) && !changedElsewhere(note.id);
    });
    return merged;
}

} // namespace

void NotesHomePageState::saveFailed(SaveFailure reason) {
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
        return;
    }
    // Said once per run of failures, not at every keystroke: the status line keeps saying
    // "Save failed" meanwhile. A new reason, or a copy that could be written at last, is news.
    if (startsRun || reasonChanged || (kept && !hadCopy)) {
        showMessage(saveFailureMessage());
        if (reason == SaveFailure::anotherCopy) {
            // Asked once the edit that failed has been handled, not from inside it.
            seams_.afterNextFrame([self = QPointer<NotesHomePageState>(this)] {
                if (!self.isNull() && self->isShown() && self->lastSaveFailure_ == SaveFailure::anotherCopy) {
                    self->offerReload();
                }
            });
        }
    }
}

void NotesHomePageState::settingsSaveFailed(const std::exception_ptr& error) {
    // The notes are not concerned and need no recovery copy; the reason is the same news.
    showMessage(failureReason(strings(), classifySaveFailure(error)));
}

bool NotesHomePageState::keepUnsavedCopy() {
    if (storageDirectoryPath_.isEmpty()) {
        return false;
    }
    try {
        // One copy per run of failures, rewritten with the latest notes at each failed save: it
        // never replaces the copy of an earlier run, and a run of typing leaves one file, not one
        // per keystroke.
        const QString path = unsavedCopyPath_ ? *unsavedCopyPath_
                                              : recoveryCopyPath(storageDirectoryPath_,
                                                                 QStringLiteral("unsaved-"), clock().now());
        // A backup document, indented as the copy kept before a restore, so Restore JSON takes it back.
        writeAtomicText(path, std::string_view(backupPayload().dump(2)), clock());
        unsavedCopyPath_ = path;
        return true;
    } catch (...) {
        return false;
    }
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
    finishPendingSaves();
    if (lastSaveFailure_ == SaveFailure::anotherCopy) {
        // A plain save can never succeed again; the way out is to reload.
        offerReload();
        return;
    }
    const std::optional<SaveFailure> before = lastSaveFailure_;
    if (saveNotes()) {
        showMessage(strings().notesSaved());
    } else if (before == lastSaveFailure_) {
        // The save failed as the ones before it and so said nothing; the user asked, so answer.
        showMessage(saveFailureMessage());
    }
}

bool NotesHomePageState::retrySave() {
    finishPendingSaves();
    if (lastSaveFailure_ == SaveFailure::anotherCopy) {
        return reloadAndReapplyEdits();
    }
    const std::optional<SaveFailure> before = lastSaveFailure_;
    if (saveNotes()) {
        return true;
    }
    if (before == lastSaveFailure_) {
        showMessage(saveFailureMessage());
    }
    return false;
}

void NotesHomePageState::offerReload() {
    const AppStrings texts = strings();
    ConfirmRequest question;
    question.title = texts.reloadNotesTitle();
    question.body = texts.reloadNotesBody();
    question.cancelLabel = texts.later();
    question.confirmLabel = texts.reloadNotes();
    if (dialogs_.confirm(question)) {
        reloadAndReapplyEdits();
    }
}

bool NotesHomePageState::reloadAndReapplyEdits() {
    const AppStrings texts = strings();
    MergedNotes merged;
    std::unique_ptr<NoteStore> fresh;
    // The comparison below is with what this copy last wrote, so that has to be over.
    finishPendingSaves();
    try {
        if (!store_) {
            throw StateError("Storage is not open.");
        }
        fresh = std::make_unique<NoteStore>(storageDirectoryPath_);
        StoredNotes stored = fresh->readNotes();
        std::vector<Note> theirs = std::move(stored.notes);
        for (std::size_t i = 0; i < theirs.size(); ++i) {
            if (stored.payloads[i]) {
                theirs[i] = Note::fromJson(*stored.payloads[i], clock());
            }
        }
        // Compared after the other copy's notes were read: a change made in between makes the
        // save below fail rather than be missed.
        const SnapshotComparison changes = store_->compareWithSnapshot(notes_.payloads());
        merged = mergeEdits(notes_.all(), std::move(theirs), changes, texts, clock());
        std::vector<Json> payloads;
        payloads.reserve(merged.notes.size());
        for (const Note& note : merged.notes) {
            payloads.push_back(note.toJson());
        }
        fresh->save(payloads, settings_.toJson());
    } catch (...) {
        showMessage(texts.reloadFailed());
        return false;
    }

    store_->close();
    store_ = std::move(fresh);
    std::optional<QString> selected = selectedNoteId_;
    if (selected) {
        // The user goes on looking at their own version of the note.
        if (const auto copy = merged.conflictCopies.find(*selected); copy != merged.conflictCopies.end()) {
            selected = copy->second;
        }
    }
    const std::size_t conflicts = merged.conflictCopies.size();
    adoptNotes(std::move(merged.notes));
    setLastSaveSucceeded(true);
    if (!selected || notes_.find(*selected) == nullptr) {
        selected = firstActiveNoteId();
    }
    setSelectedNoteId(selected);
    syncControllersWithSelectedNote();
    showMessage(conflicts == 0 ? texts.notesReloaded()
                               : texts.notesReloaded() + u' ' + texts.conflictingCopiesKept(conflicts));
    return true;
}

bool NotesHomePageState::confirmClose() {
    // A save still being written decides whether anything is left unsaved.
    finishPendingSaves();
    if (lastSaveSucceeded_ || !store_) {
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
