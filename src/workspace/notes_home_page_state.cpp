// The home page state's life cycle and the announcements that keep the views in step with it.
#include "workspace/notes_home_page_state.h"

#include "workspace/sync_runner.h"
#include "workspace/sync_triggers.h"

#include <algorithm>

namespace notara {

NotesHomePageState::NotesHomePageState(WorkspaceDialogs& dialogs, WorkspaceSeams seams, QObject* parent)
    : QObject(parent), dialogs_(dialogs), seams_(std::move(seams)) {
    connect(&titleFocusNode, &FocusHandle::focusChanged, this, [this](bool) { finishTitleEditing(); });
    // The list follows the search field as the user types; a text set from code filters too.
    connect(&searchController, &TextFieldController::changed, this, [this] {
        if (!isShowingTrash_) {
            rebuildVisible();
        }
    });
}

NotesHomePageState::~NotesHomePageState() {
    // Whatever was typed before the page went away is written before the store goes. A round in
    // flight is stopped; what it took from here is only kept in memory, and the next start
    // plans it again.
    shown_ = false;
    stopSync();
    waitForSaves();
}

void NotesHomePageState::dispose() {
    shown_ = false;
    stopSync();
    saver_.close();
}

void NotesHomePageState::waitForSaves() {
    saver_.finishPendingSaves();
}

QString NotesHomePageState::resolvedLanguageCode() const {
    return resolveLanguageCode(settings_.languageCode, seams_.systemLocaleName());
}

void NotesHomePageState::showMessage(const QString& text) {
    if (shown_) {
        dialogs_.showMessage(text);
    }
}

void NotesHomePageState::adoptNotes(std::vector<Note> notes) {
    notes_.replaceAll(std::move(notes));
    rebuildVisible();
    emit notesReplaced();
}

void NotesHomePageState::adoptLoadedNotes(std::vector<Note> notes, std::vector<PreparedPayload> stored) {
    notes_.replaceAllLoaded(std::move(notes), std::move(stored));
    rebuildVisible();
    emit notesReplaced();
}

void NotesHomePageState::appendNote(Note note) {
    notes_.append(std::move(note));
    refreshVisibleAfterEdit(notes_.size() - 1, kEveryNoteField);
}

void NotesHomePageState::noteEdited(std::size_t index, NoteFields fields) {
    // Edited by the user now: a reload that finds it changed elsewhere too keeps both versions.
    if (!changedByLoadOnly_.empty()) {
        changedByLoadOnly_.erase(notes_[index].id);
    }
    refreshVisibleAfterEdit(index, fields);
}

void NotesHomePageState::setSelectedNoteId(std::optional<QString> id) {
    if (id == selectedNoteId_) {
        return;
    }
    // Leaving a changed note keeps it as it was left; the version goes with the next save, which
    // comes at once.
    if (const Note* left = selectedNote(); left != nullptr && saver_.isOpen()) {
        if (std::optional<NoteVersion> version =
                versions_.onLeave(*left, clock().now().microsecondsSinceEpoch())) {
            keepVersion(std::move(version));
            autosave();
        }
    }
    selectedNoteId_ = std::move(id);
    emit selectionChanged();
}

void NotesHomePageState::setLoadState(bool loading, std::optional<QString> error) {
    if (loading == isLoading_ && error == loadError_) {
        return;
    }
    isLoading_ = loading;
    loadError_ = std::move(error);
    emit pageChanged();
}

void NotesHomePageState::setShowingMobileDetail(bool showing) {
    if (showing == isShowingMobileDetail_) {
        return;
    }
    isShowingMobileDetail_ = showing;
    emit pageChanged();
}

void NotesHomePageState::setLastSaveSucceeded(bool succeeded) {
    if (succeeded) {
        // Whatever saved the notes ended the run of failures; a later failure starts a new copy.
        lastSaveFailure_.reset();
        unsavedCopyPath_.reset();
        setReloadOffered(false);
    }
    if (succeeded == lastSaveSucceeded_) {
        return;
    }
    lastSaveSucceeded_ = succeeded;
    // After disposal there is no page left to redraw.
    if (!isShown()) {
        return;
    }
    emit saveStatusChanged();
}

std::optional<QString> NotesHomePageState::firstActiveNoteId() const {
    const std::vector<const Note*>& active = notes_.sortedActive();
    return active.empty() ? std::nullopt : std::optional<QString>(active.front()->id);
}

} // namespace notara
