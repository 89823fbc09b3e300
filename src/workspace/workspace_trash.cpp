// Moving notes to the trash and back, emptying it, and the retention period.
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
    const std::optional<std::size_t> index = notes_.indexOf(id);
    if (!index) {
        return;
    }
    editNote(*index, NoteField::trash | NoteField::marks, [now = clock().now()](Note& note) {
        note.deletedAt = now;
        note.isPinned = false;
    });
    setShowingMobileDetail(false);
    setSelectedNoteId(firstActiveNoteId());
    syncControllersWithSelectedNote();
    autosave();
}

void NotesHomePageState::restoreNote(const QString& id) {
    // `id` may live inside the note that the edit below replaces.
    const QString restoredId = id;
    const std::optional<std::size_t> index = notes_.indexOf(restoredId);
    if (!index) {
        return;
    }
    editNote(*index, NoteField::trash, [now = clock().now()](Note& note) {
        note.deletedAt.reset();
        note.updatedAt = now;
    });
    setSelectedNoteId(restoredId);
    setShowingTrash(false);
    setShowingMobileDetail(true);
    syncControllersWithSelectedNote();
    autosave();
}

void NotesHomePageState::emptyTrash() {
    const AppStrings text = strings();
    const ConfirmRequest request{text.emptyTrashConfirmTitle(), text.emptyTrashConfirmBody(), text.cancel(),
                                 text.empty()};
    if (!dialogs_.confirm(request)) {
        return;
    }
    if (!syncFolder_.isEmpty()) {
        // Removed for good here, and so on every PC: no later round brings them back.
        for (const Note& note : notes_) {
            if (note.isTrashed()) {
                syncPurged_.push_back(note.id.toStdString());
            }
        }
    }
    notes_.removeIf([](const Note& note) { return note.isTrashed(); });
    rebuildVisible();
    setSelectedNoteId(firstActiveNoteId());
    syncControllersWithSelectedNote();
    autosave();
}

std::vector<const Note*> NotesHomePageState::trashNotes() const {
    std::vector<const Note*> trashed;
    for (const Note& note : notes_) {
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
