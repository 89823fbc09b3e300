// Sync between PCs: choosing the folder, the rounds that merge what other PCs wrote with the notes
// here, the offer of a batch that trashes most notes, and the notes changed on two PCs.
#include "workspace/notes_home_page_state.h"

#include "model/compact_json.h"
#include "model/errors.h"
#include "rich_text/common_span.h"
#include "workspace/first_run_note.h"
#include "workspace/sync_runner.h"
#include "workspace/sync_triggers.h"

#include <QPointer>

#include <algorithm>
#include <set>
#include <unordered_set>

namespace notara {

// What one round took from here and what it brought back. Shared between the window's thread and
// the worker; the worker touches it only while its task runs, the window's thread only before and
// after.
struct SyncRound {
    // A note whose compact text was not known yet: converted on the worker, from this copy, into
    // input.notes[index].
    struct Conversion {
        std::size_t index = 0;
        std::uint64_t stamp = 0;
        Note note;
    };
    sync::SyncInput input;
    std::vector<Conversion> conversions;
    sync::SyncPlan plan;
    std::set<std::string> skipped;
    std::int64_t appliedAt = 0;
    sync::SyncStatus status;
    std::vector<sync::SyncConflict> conflicts;
    std::string deviceId;
    // Which engine the round belongs to (NotesHomePageState::syncGeneration_): a round whose save
    // lands after sync was stopped or moved to another folder is recorded nowhere.
    std::uint64_t generation = 0;
    // NoteList::revision() when the notes were collected.
    std::uint64_t revision = 0;
};

// The notes a round collected, and the revision of the list they are true for.
struct SyncNotes {
    std::uint64_t revision = 0;
    std::vector<sync::LocalNote> notes;
};

namespace {

// More outcomes than this (joining a folder that holds a whole library, say) are applied quietly
// and the list rebuilt once, instead of working out the smallest change of the list per note.
constexpr std::size_t kOutcomesAppliedOneByOne = 32;
// After "Not now", a batch that trashes most notes is offered again after this long.
constexpr std::int64_t kOfferPauseMicroseconds = 10 * 60'000'000LL;

NoteFields differences(const Note& a, const Note& b) {
    NoteFields fields;
    fields.setFlag(NoteField::title, a.title != b.title || a.hasAutomaticTitle != b.hasAutomaticTitle);
    fields.setFlag(NoteField::body, a.body != b.body || a.bodyStyles != b.bodyStyles);
    fields.setFlag(NoteField::folder, a.folder != b.folder);
    fields.setFlag(NoteField::tags, a.tags != b.tags);
    fields.setFlag(NoteField::colors, a.colorValue != b.colorValue || a.darkColorValue != b.darkColorValue);
    fields.setFlag(NoteField::marks, a.isPinned != b.isPinned || a.isFavorite != b.isFavorite);
    fields.setFlag(NoteField::checklist, !(a.checklistItems == b.checklistItems));
    fields.setFlag(NoteField::trash, a.deletedAt != b.deletedAt);
    return fields;
}

// Where a position of `before` lands in `after`, the text having changed in one stretch: before
// the stretch it stays, after it it moves with the text behind it, inside it it goes to the
// stretch's new end.
int followOffset(int offset, const QString& before, const QString& after) {
    if (offset < 0) {
        return offset;
    }
    const auto shorter = std::size_t(std::min(before.size(), after.size()));
    const std::size_t prefix = commonPrefixLength(before.constData(), after.constData(), shorter);
    const std::size_t suffix =
        commonSuffixLength(before.constData(), std::size_t(before.size()), after.constData(),
                           std::size_t(after.size()), shorter - prefix);
    const int length = int(after.size());
    if (offset <= int(prefix)) {
        return std::min(offset, length);
    }
    if (offset >= int(before.size() - qsizetype(suffix))) {
        return std::clamp(offset + length - int(before.size()), 0, length);
    }
    return std::clamp(length - int(suffix), 0, length);
}

TextSelection followSelection(TextSelection selection, const QString& before, const QString& after) {
    if (!selection.isValid()) {
        return selection;
    }
    return {followOffset(selection.base, before, after), followOffset(selection.extent, before, after)};
}

TextEditingValue followValue(const TextEditingValue& value, const QString& after) {
    // Nothing is being composed here (a note composed in is left alone), so no range is kept.
    return TextEditingValue{after, followSelection(value.selection, value.text, after), TextRange{}};
}

QString failureText(const AppStrings& texts, SyncFailure reason) {
    switch (reason) {
    case SyncFailure::folderGone:
        return texts.syncFailedFolderGone();
    case SyncFailure::notWritable:
        return texts.syncFailedNotWritable();
    case SyncFailure::damaged:
        return texts.syncFailedDamaged();
    case SyncFailure::other:
        break;
    }
    return texts.syncFailedOther();
}

bool wasCancelled(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const OperationCancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

std::optional<sync::SyncStatus> NotesHomePageState::syncStatus() const {
    if (syncFolder_.isEmpty()) {
        return std::nullopt;
    }
    return syncStatus_.value_or(sync::SyncStatus{std::nullopt, true, 0});
}

bool NotesHomePageState::isSyncing() const {
    return syncRunning_ && !heldPlan_;
}

bool NotesHomePageState::hasSyncConflict(const QString& noteId) const {
    const std::string id = noteId.toStdString();
    return std::any_of(syncConflicts_.begin(), syncConflicts_.end(),
                       [&id](const sync::SyncConflict& conflict) { return conflict.noteId == id; });
}

QString NotesHomePageState::syncOfferText() const {
    return heldPlan_ ? strings().syncConfirmBody(heldPlan_->plan.trashedOrPurged) : QString();
}

void NotesHomePageState::stopSync() {
    ++syncGeneration_;
    syncTriggers_.reset();
    syncRunner_.reset();
    syncRunning_ = false;
    syncWanted_ = false;
    if (heldPlan_) {
        returnSyncInput(*heldPlan_);
        heldPlan_.reset();
        if (isShown()) {
            emit syncOfferChanged();
        }
    }
}

void NotesHomePageState::resetSync() {
    stopSync();
    syncStatus_.reset();
    lastSyncFailure_.reset();
    dismissingConflicts_.clear();
    setSyncConflicts({});
    if (!syncFolder_.isEmpty() && saver_.isOpen()) {
        syncRunner_ = std::make_unique<SyncRunner>(storageDirectoryPath_, syncFolder_);
        if (seams_.syncTriggers) {
            syncTriggers_ = seams_.syncTriggers(syncFolder_, [self = QPointer<NotesHomePageState>(this)] {
                if (!self.isNull()) {
                    self->syncNow();
                }
            });
        }
    } else {
        syncKeptVersions_.clear();
        syncPurged_.clear();
    }
    if (isShown()) {
        emit syncStatusChanged();
    }
}

bool NotesHomePageState::chooseSyncFolder(const QString& path) {
    const AppStrings texts = strings();
    if (path == syncFolder_) {
        return true;
    }
    if (!path.isEmpty()) {
        if (const std::optional<SyncFolderProblem> problem =
                checkSyncFolder(path, storageDirectoryPath_, clock())) {
            switch (*problem) {
            case SyncFolderProblem::insideStorage:
                showMessage(texts.syncFolderInsideStorage());
                break;
            case SyncFolderProblem::holdsStorage:
                showMessage(texts.syncFolderHoldsStorage());
                break;
            case SyncFolderProblem::cannotWrite:
                showMessage(texts.syncFolderNotWritable());
                break;
            }
            return false;
        }
    }
    try {
        writeSyncFolder(storageDirectoryPath_, path, clock());
    } catch (const std::exception&) {
        showMessage(texts.syncFolderRecordFailed());
        return false;
    }
    syncFolder_ = path;
    resetSync();
    showMessage(path.isEmpty() ? texts.syncFolderCleared() : texts.syncFolderSet());
    // Joining a folder brings what the other PCs wrote at once.
    syncNow();
    return true;
}

void NotesHomePageState::syncNow() {
    if (!syncRunner_ || !isShown()) {
        return;
    }
    if (syncRunning_) {
        syncWanted_ = true;
        return;
    }
    startSyncRound();
}

void NotesHomePageState::waitForSync() {
    // A round goes from the worker to the window, to the save in the background and back to the
    // worker; each wait may start the next step.
    while (syncRunner_ && (syncRunner_->isBusy() || savingSync_)) {
        syncRunner_->wait();
        if (savingSync_) {
            saver_.finishPendingSaves();
        }
    }
}

void NotesHomePageState::collectSyncNotes(SyncRound& round) const {
    sync::SyncInput& input = round.input;
    input.notes.reserve(notes_.size());
    for (std::size_t i = 0; i < notes_.size(); ++i) {
        std::shared_ptr<const std::string> text = notes_.knownCompactText(i);
        if (!text) {
            // Converted beside the window: after a start, that is every note loaded unchanged.
            round.conversions.push_back({i, notes_.conversionStamp(i), notes_[i]});
        }
        input.notes.push_back(sync::LocalNote{notes_[i].id.toStdString(), std::move(text)});
    }
}

void NotesHomePageState::startSyncRound() {
    syncRunning_ = true;
    syncWanted_ = false;
    auto round = std::make_shared<SyncRound>();
    round->generation = syncGeneration_;
    sync::SyncInput& input = round->input;
    round->revision = notes_.revision();
    if (lastSyncNotes_ && lastSyncNotes_->revision == round->revision) {
        // Nothing changed since the last round collected them: its texts are still those of the
        // notes, and a poll at a hundred thousand notes need not go through them again.
        input.notes = std::move(lastSyncNotes_->notes);
        lastSyncNotes_.reset();
    }
    if (input.notes.empty()) {
        collectSyncNotes(*round);
    }
    input.keptVersions = std::exchange(syncKeptVersions_, {});
    input.purgedNotes = std::exchange(syncPurged_, {});
    input.now = clock().now().microsecondsSinceEpoch();
    emit syncStatusChanged();
    syncRunner_->run(
        [round, folder = syncFolder_](sync::SyncEngine& engine, TaskProgress& progress) {
            requireSyncFolder(folder);
            for (const SyncRound::Conversion& conversion : round->conversions) {
                progress.checkCancelled();
                round->input.notes[conversion.index].payload =
                    std::make_shared<const std::string>(fastCompactJson(conversion.note.toJson()));
            }
            round->conversions.shrink_to_fit();
            round->plan = engine.prepare(round->input, progress);
            round->status = engine.status();
            if (round->plan.quiet) {
                // What the commit would have read: the round ends here.
                round->conflicts = engine.conflicts();
                round->deviceId = engine.deviceId();
            }
        },
        [this, round](const std::exception_ptr& error) { syncPrepared(round, error); });
}

void NotesHomePageState::syncPrepared(const std::shared_ptr<SyncRound>& round,
                                      const std::exception_ptr& error) {
    // The texts converted for the round are right for the notes as they were copied; kept, the
    // next round need not convert those notes again.
    for (SyncRound::Conversion& conversion : round->conversions) {
        if (conversion.index < round->input.notes.size()) {
            notes_.adoptCompactText(conversion.index, conversion.stamp,
                                    round->input.notes[conversion.index].payload);
        }
    }
    round->conversions.clear();
    // The worker is done with them; kept for the next round while the notes stay as they are.
    lastSyncNotes_ = std::make_shared<SyncNotes>(SyncNotes{round->revision, std::move(round->input.notes)});
    if (error) {
        syncRoundFailed(*round, error);
        return;
    }
    syncStatus_ = round->status;
    if (round->plan.quiet) {
        // Nothing arrived and nothing changed here: nothing to apply, save or record.
        syncCommitted(round, nullptr);
        return;
    }
    if (round->plan.needsConfirmation()) {
        if (clock().now().microsecondsSinceEpoch() < offerAgainAt_) {
            returnSyncInput(*round);
            syncRoundOver();
            return;
        }
        setSyncOffer(round);
        return;
    }
    applySyncPlan(round);
}

NoteFields NotesHomePageState::applyRemoteNote(std::size_t index, const Note& remote, bool announce) {
    const Note& before = notes_[index];
    const NoteFields fields = differences(before, remote);
    const bool selected = selectedNoteId_ == before.id;
    const QString id = before.id;
    if (announce) {
        editNote(index, fields, [&remote](Note& note) { note = remote; });
    } else {
        notes_.edit(index, [&remote](Note& note) { note = remote; });
        if (!changedByLoadOnly_.empty()) {
            changedByLoadOnly_.erase(id);
        }
    }
    if (!selected) {
        return fields;
    }
    // The selected note's fields take the other PC's text where the cursor is left where it was
    // in the text around it; the keyboard focus stays where it is.
    const Note& note = notes_[index];
    // A title field the user has just entered on an automatic title stays empty for their typing.
    const bool typingFreshTitle = titleEditingNoteId_ == id && note.hasAutomaticTitle;
    if (fields.testFlag(NoteField::title) && !typingFreshTitle) {
        titleController.setValue(followValue(titleController.value(), note.title));
    }
    if (fields.testFlag(NoteField::body)) {
        TextSelection selection =
            followSelection(bodyController.selection(), bodyController.text(), note.body);
        if (!selection.isValid()) {
            // Patched into the field where it changed, instead of loaded afresh from the top.
            selection = TextSelection::collapsed(0);
        }
        bodyController.restore(note.styledBody(), selection);
        // Undo steps recorded against the text this PC had would put it back over the other PC's
        // text without a word: they start afresh from the text that arrived.
        bodyHistories_.attach(id, bodyController.document());
    }
    if (fields.testFlag(NoteField::folder)) {
        folderController.setValue(followValue(folderController.value(), note.folder));
    }
    if (fields.testFlag(NoteField::tags)) {
        tagsController.setValue(followValue(tagsController.value(), note.tags.join(QStringLiteral(", "))));
    }
    return fields;
}

void NotesHomePageState::applySyncPlan(const std::shared_ptr<SyncRound>& round) {
    const sync::SyncPlan& plan = round->plan;
    const bool oneByOne = plan.outcomes.size() <= kOutcomesAppliedOneByOne;
    std::vector<std::pair<std::size_t, NoteFields>> quietlyEdited;
    std::unordered_set<QString> removed;
    bool appendedQuietly = false;
    bool appendedOne = false;
    for (const sync::NoteOutcome& outcome : plan.outcomes) {
        const QString id = QString::fromStdString(outcome.noteId);
        const std::optional<std::size_t> index = notes_.indexOf(id);
        bool holdsExpected = false;
        if (!outcome.expected) {
            holdsExpected = !index;
        } else if (index) {
            const std::shared_ptr<const std::string> now = notes_.compactText(*index);
            holdsExpected = now == outcome.expected || *now == *outcome.expected;
        }
        // Typed into since the round began, or composed in right now: merged again next round.
        if (!holdsExpected || (composing_ && index && selectedNoteId_ == id)) {
            round->skipped.insert(outcome.noteId);
            continue;
        }
        if (!outcome.payload) {
            if (index) {
                removed.insert(id);
            }
            continue;
        }
        std::optional<Note> remote;
        try {
            remote = Note::fromJson(parseJson(*outcome.payload), clock());
        } catch (const std::exception&) {
            // The engine hands over what a PC wrote and it checked; one that does not read as a note
            // here stays as it is.
        }
        if (!remote || remote->id != id) {
            round->skipped.insert(outcome.noteId);
            continue;
        }
        versions_.forget(id);
        if (index) {
            const NoteFields fields = applyRemoteNote(*index, *remote, oneByOne);
            if (!oneByOne) {
                quietlyEdited.emplace_back(*index, fields);
            }
        } else if (oneByOne) {
            appendNote(std::move(*remote));
            appendedOne = true;
        } else {
            notes_.append(std::move(*remote));
            appendedQuietly = true;
        }
    }
    if (!quietlyEdited.empty() || appendedQuietly) {
        rebuildVisible();
        for (const auto& [index, fields] : quietlyEdited) {
            emit noteChanged(index, fields);
        }
    }
    if (!removed.empty()) {
        // Removed for good on another PC, as emptying the trash removes them here.
        notes_.removeIf([&removed](const Note& note) { return removed.count(note.id) != 0; });
        rebuildVisible();
        for (const QString& id : removed) {
            versions_.forget(id);
        }
    }
    if (appendedQuietly || appendedOne) {
        trashDuplicateFirstRunNotes();
    }
    // A selection the round took away (or moved to the trash) goes to the first note, as a delete
    // here does; a selection it left alone stays.
    const Note* selected = selectedNote();
    if ((selected == nullptr && !isShowingTrash_) ||
        (selected != nullptr && selected->isTrashed() && !isShowingTrash_)) {
        const std::optional<QString> before = selectedNoteId_;
        setSelectedNoteId(firstActiveNoteId());
        if (selectedNoteId_ != before) {
            syncControllersWithSelectedNote();
        }
    }

    // The engine records the round from its own copy of them.
    saver_.keepVersions(std::move(round->plan.versions));
    // On a worker whatever its size: the first round of a large library keeps a version of every
    // note, and the window must not wait for that.
    savingSync_ = true;
    saver_.saveOnWorker([this, round](const std::exception_ptr& error) { syncSaved(round, error); });
}

void NotesHomePageState::trashDuplicateFirstRunNotes() {
    std::vector<std::size_t> untouched;
    for (std::size_t i = 0; i < notes_.size(); ++i) {
        if (isUntouchedFirstRunNote(notes_[i])) {
            untouched.push_back(i);
        }
    }
    if (untouched.size() < 2) {
        return;
    }
    const std::size_t kept = *std::min_element(untouched.begin(), untouched.end(), [this](std::size_t x, std::size_t y) {
        return notes_[x].id < notes_[y].id;
    });
    for (const std::size_t index : untouched) {
        if (index != kept) {
            // Dated from its making, not from now: every PC then writes the very same change, and
            // no two PCs are taken to have changed the note each in their own way.
            editNote(index, NoteField::trash, [](Note& note) { note.deletedAt = note.createdAt; });
        }
    }
}

void NotesHomePageState::syncSaved(const std::shared_ptr<SyncRound>& round, const std::exception_ptr& error) {
    savingSync_ = false;
    if (!syncRunner_ || round->generation != syncGeneration_) {
        // Sync was turned off or moved on to another folder while the round's save was written;
        // what it saved is kept, and the next engine finds it as changes made here.
        return;
    }
    if (error) {
        // Said as any failed save is; the round is recorded once a save lands, so the next round
        // plans again what this one applied.
        returnSyncInput(*round);
        syncRoundOver();
        return;
    }
    std::vector<std::string> purgedHere;
    for (const std::string& noteId : round->plan.purged) {
        if (round->skipped.count(noteId) == 0) {
            purgedHere.push_back(noteId);
        }
    }
    if (!purgedHere.empty()) {
        try {
            saver_.withStore([&purgedHere](NoteStore& store) {
                if (const std::optional<NoteHistory> history = store.history()) {
                    for (const std::string& noteId : purgedHere) {
                        history->removeNote(noteId);
                    }
                }
            });
        } catch (const std::exception&) {
            // Left for the thinning at the next start, as after a purge here.
        }
        for (const std::string& noteId : purgedHere) {
            versions_.forget(QString::fromStdString(noteId));
        }
    }
    round->appliedAt = clock().now().microsecondsSinceEpoch();
    syncRunner_->run(
        [round, folder = syncFolder_](sync::SyncEngine& engine, TaskProgress&) {
            requireSyncFolder(folder);
            engine.commit(round->plan, round->skipped, round->appliedAt);
            round->status = engine.status();
            round->conflicts = engine.conflicts();
            round->deviceId = engine.deviceId();
        },
        [this, round](const std::exception_ptr& error) { syncCommitted(round, error); });
}

void NotesHomePageState::syncCommitted(const std::shared_ptr<SyncRound>& round,
                                       const std::exception_ptr& error) {
    if (error) {
        syncRoundFailed(*round, error);
        return;
    }
    syncStatus_ = round->status;
    lastSyncFailure_.reset();
    // A mark the user dismissed while this round ran stays dismissed.
    std::vector<sync::SyncConflict> conflicts;
    for (sync::SyncConflict& conflict : round->conflicts) {
        if (dismissingConflicts_.count(conflict.noteId) == 0) {
            conflicts.push_back(std::move(conflict));
        }
    }
    setSyncConflicts(std::move(conflicts));
    if (syncTriggers_) {
        syncTriggers_->setOwnFolder(QString::fromStdString(round->deviceId));
    }
    syncRoundOver();
}

void NotesHomePageState::syncRoundFailed(SyncRound& round, const std::exception_ptr& error) {
    returnSyncInput(round);
    if (!wasCancelled(error)) {
        syncFailed(classifySyncFailure(error));
    }
    syncRoundOver();
}

void NotesHomePageState::returnSyncInput(SyncRound& round) {
    syncKeptVersions_.insert(syncKeptVersions_.begin(),
                             std::make_move_iterator(round.input.keptVersions.begin()),
                             std::make_move_iterator(round.input.keptVersions.end()));
    syncPurged_.insert(syncPurged_.begin(), std::make_move_iterator(round.input.purgedNotes.begin()),
                       std::make_move_iterator(round.input.purgedNotes.end()));
    round.input.keptVersions.clear();
    round.input.purgedNotes.clear();
}

void NotesHomePageState::syncRoundOver() {
    syncRunning_ = false;
    if (isShown()) {
        emit syncStatusChanged();
    }
    if (syncWanted_) {
        syncNow();
    }
}

void NotesHomePageState::syncFailed(SyncFailure reason) {
    const bool news = lastSyncFailure_ != reason;
    lastSyncFailure_ = reason;
    // Said once per run of failures, as a failed save is: a poll every few seconds must not repeat
    // it. A new reason is news.
    if (news) {
        showMessage(failureText(strings(), reason));
    }
}

void NotesHomePageState::setSyncOffer(std::shared_ptr<SyncRound> round) {
    heldPlan_ = std::move(round);
    if (isShown()) {
        emit syncOfferChanged();
        emit syncStatusChanged();
    }
}

void NotesHomePageState::acceptSyncOffer() {
    if (!heldPlan_) {
        return;
    }
    const std::shared_ptr<SyncRound> round = std::exchange(heldPlan_, nullptr);
    emit syncOfferChanged();
    // Notes changed since the round began are left out of it, as in any round.
    applySyncPlan(round);
}

void NotesHomePageState::declineSyncOffer() {
    if (!heldPlan_) {
        return;
    }
    const std::shared_ptr<SyncRound> round = std::exchange(heldPlan_, nullptr);
    emit syncOfferChanged();
    returnSyncInput(*round);
    offerAgainAt_ = clock().now().microsecondsSinceEpoch() + kOfferPauseMicroseconds;
    syncRoundOver();
}

void NotesHomePageState::setSyncConflicts(std::vector<sync::SyncConflict> conflicts) {
    const auto same = [](const sync::SyncConflict& a, const sync::SyncConflict& b) {
        return a.noteId == b.noteId && a.winningVersion == b.winningVersion &&
               a.otherVersion == b.otherVersion;
    };
    if (std::equal(conflicts.begin(), conflicts.end(), syncConflicts_.begin(), syncConflicts_.end(), same)) {
        return;
    }
    syncConflicts_ = std::move(conflicts);
    if (isShown()) {
        emit syncConflictsChanged();
    }
}

void NotesHomePageState::openSyncComparison(const std::optional<QString>& noteId) {
    const std::optional<QString> id = noteId ? noteId : selectedNoteId_;
    if (!id) {
        return;
    }
    const std::string key = id->toStdString();
    const auto conflict =
        std::find_if(syncConflicts_.begin(), syncConflicts_.end(),
                     [&key](const sync::SyncConflict& entry) { return entry.noteId == key; });
    if (conflict == syncConflicts_.end()) {
        openHistory(id);
        return;
    }
    const std::string other = conflict->otherVersion;
    showHistoryOf(*id, QString(), other);
    // Seen: the mark goes, here at once and in the engine's ledger with its next task.
    std::vector<sync::SyncConflict> rest;
    for (const sync::SyncConflict& entry : syncConflicts_) {
        if (entry.noteId != key) {
            rest.push_back(entry);
        }
    }
    setSyncConflicts(std::move(rest));
    if (syncRunner_) {
        dismissingConflicts_.insert(key);
        syncRunner_->run([key](sync::SyncEngine& engine, TaskProgress&) { engine.dismissConflict(key); },
                         [this, key](const std::exception_ptr&) {
                             // Marked again by the next round's list if it did not stick.
                             dismissingConflicts_.erase(key);
                         });
    }
}

} // namespace notara
