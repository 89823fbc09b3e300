#include "workspace/note_caches.h"
#include "workspace/notes_home_page_state.h"

#include <algorithm>
#include <limits>

namespace notara {

namespace {

constexpr int kRetentionDays = 7;
constexpr std::int64_t kMicrosecondsPerDay = 86'400'000'000;

// Elapsed time, not calendar dates; C++ division truncates toward zero as the count requires.
// Stored dates may lie hundreds of millennia away, and the span between two of them can pass the
// 64-bit range; such a span counts as the longest one that fits.
std::int64_t wholeDaysSince(const DateTime& since, const DateTime& now) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    const std::int64_t a = now.microsecondsSinceEpoch();
    const std::int64_t b = since.microsecondsSinceEpoch();
    if (b < 0 && a > kMax + b) {
        return kMax / kMicrosecondsPerDay;
    }
    if (b > 0 && a < kMin + b) {
        return kMin / kMicrosecondsPerDay;
    }
    return (a - b) / kMicrosecondsPerDay;
}

std::optional<QString> firstInDisplayOrder(const NotesHomePageState& state) {
    const std::vector<const Note*> active = state.sortedActiveNotes();
    return active.empty() ? std::nullopt : std::optional<QString>(active.front()->id);
}

} // namespace

void NotesHomePageState::deleteSelectedNote() {
    const Note* selected = selectedNote();
    if (selected == nullptr) {
        return;
    }
    const AppStrings text = strings();
    const ConfirmRequest request{text.deleteConfirmTitle(), text.deleteConfirmBody(selected->title),
                                 text.cancel(), text.deleteLabel()};
    const QString id = selected->id;
    if (!dialogs_.confirm(request)) {
        return;
    }
    // The dialog ran other events; look the note up again rather than trust the old pointer.
    Note* note = findNote(id);
    if (note == nullptr) {
        return;
    }
    note->deletedAt = clock().now();
    note->isPinned = false;
    noteChanged(*note);
    isShowingMobileDetail = false;
    selectedNoteId = firstInDisplayOrder(*this);
    syncControllersWithSelectedNote();
    emit changed();
    saveNotes();
}

void NotesHomePageState::restoreNote(const QString& id) {
    Note* note = findNote(id);
    if (note == nullptr) {
        return;
    }
    note->deletedAt.reset();
    note->updatedAt = clock().now();
    noteChanged(*note);
    selectedNoteId = id;
    isShowingTrash = false;
    isShowingMobileDetail = true;
    syncControllersWithSelectedNote();
    emit changed();
    saveNotes();
}

void NotesHomePageState::emptyTrash() {
    const AppStrings text = strings();
    const ConfirmRequest request{text.emptyTrashConfirmTitle(), text.emptyTrashConfirmBody(), text.cancel(),
                                 text.empty()};
    if (!dialogs_.confirm(request)) {
        return;
    }
    std::erase_if(notes, [](const Note& note) { return note.isTrashed(); });
    notesReplaced();
    selectedNoteId = firstInDisplayOrder(*this);
    syncControllersWithSelectedNote();
    emit changed();
    saveNotes();
}

std::vector<const Note*> NotesHomePageState::trashNotes() const {
    std::vector<const Note*> trashed;
    for (const Note& note : notes) {
        if (note.isTrashed()) {
            trashed.push_back(&note);
        }
    }
    std::stable_sort(trashed.begin(), trashed.end(),
                     [](const Note* a, const Note* b) { return a->deletedAt->isAfter(*b->deletedAt); });
    return trashed;
}

bool NotesHomePageState::shouldPermanentlyDelete(const Note& note) const {
    return note.deletedAt && wholeDaysSince(*note.deletedAt, clock().now()) >= kRetentionDays;
}

int NotesHomePageState::daysLeft(const Note& note) const {
    if (!note.deletedAt) {
        return kRetentionDays;
    }
    return int(kRetentionDays - wholeDaysSince(*note.deletedAt, clock().now()));
}

} // namespace notara
