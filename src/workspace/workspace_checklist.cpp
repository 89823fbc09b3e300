// Adding, editing, ticking, removing and reordering the selected note's checklist items.
#include "workspace/notes_home_page_state.h"

#include <algorithm>

namespace notara {

namespace {

void replaceChecklist(NotesHomePageState& state, std::vector<ChecklistItem> items) {
    NoteUpdate update;
    update.checklistItems = std::move(items);
    state.updateSelectedNote(update);
}

} // namespace

void NotesHomePageState::addChecklistItem() {
    const Note* note = selectedNote();
    if (note == nullptr) {
        return;
    }
    std::vector<ChecklistItem> items = note->checklistItems;
    ChecklistItem item = ChecklistItem::empty(clock());
    // Two items added within one tick of the clock would share an id, and the store refuses a
    // checklist with a repeated id, so every later save would fail; take the next free microsecond.
    std::int64_t stamp = item.id.toLongLong();
    while (std::any_of(items.begin(), items.end(),
                       [&](const ChecklistItem& other) { return other.id == item.id; })) {
        item.id = QString::number(++stamp);
    }
    items.push_back(std::move(item));
    replaceChecklist(*this, std::move(items));
}

void NotesHomePageState::updateChecklistItem(const QString& itemId, std::optional<QString> text,
                                             std::optional<bool> isChecked) {
    const Note* note = selectedNote();
    if (note == nullptr) {
        return;
    }
    // `itemId` may be one of the note's own items' ids; copy it before the list is replaced.
    const QString id = itemId;
    std::vector<ChecklistItem> items = note->checklistItems;
    for (ChecklistItem& existing : items) {
        if (existing.id == id) {
            existing =
                ChecklistItem{id, text.value_or(existing.text), isChecked.value_or(existing.isChecked)};
        }
    }
    replaceChecklist(*this, std::move(items));
}

void NotesHomePageState::deleteChecklistItem(const QString& itemId) {
    const Note* note = selectedNote();
    if (note == nullptr) {
        return;
    }
    const QString id = itemId;
    std::vector<ChecklistItem> items = note->checklistItems;
    std::erase_if(items, [&](const ChecklistItem& existing) { return existing.id == id; });
    replaceChecklist(*this, std::move(items));
}

void NotesHomePageState::reorderChecklistItem(int from, int to) {
    const Note* note = selectedNote();
    if (note == nullptr) {
        return;
    }
    const int count = int(note->checklistItems.size());
    if (from < 0 || from >= count || to < 0 || to >= count) {
        return;
    }
    // `to` is the item's index after the move, so removing then inserting there is the whole move.
    std::vector<ChecklistItem> items = note->checklistItems;
    ChecklistItem moved = std::move(items[std::size_t(from)]);
    items.erase(items.begin() + from);
    items.insert(items.begin() + to, std::move(moved));
    replaceChecklist(*this, std::move(items));
}

// The desktop has no haptic feedback to give when a drag starts.
void NotesHomePageState::handleChecklistReorderStart(int /*index*/) {}

} // namespace notara
