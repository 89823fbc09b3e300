// Display order, search and filters, the visible list and the selection.
#include "workspace/notes_home_page_state.h"

#include <algorithm>
#include <unordered_set>

namespace notara {

namespace {

std::optional<QString> filterValue(const QString& selected) {
    return selected == kAllFilter ? std::nullopt : std::optional<QString>(selected);
}

// "__all__" followed by the distinct, non-empty trimmed values, in code-unit order.
QStringList choices(QStringList values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    values.prepend(kAllFilter);
    return values;
}

void addTrimmed(QStringList& values, const QString& value) {
    QString trimmed = value.trimmed();
    if (!trimmed.isEmpty()) {
        values.append(std::move(trimmed));
    }
}

} // namespace

std::vector<const Note*> NotesHomePageState::activeNotes() const {
    std::vector<const Note*> active;
    for (const Note& note : notes_) {
        if (!note.isTrashed()) {
            active.push_back(&note);
        }
    }
    return active;
}

std::vector<const Note*> NotesHomePageState::sortNotes(std::vector<const Note*> list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const Note* a, const Note* b) { return NoteCaches::displaysBefore(*a, *b); });
    return list;
}

std::vector<const Note*> NotesHomePageState::sortedActiveNotes() const {
    return notes_.sortedActive();
}

namespace {

std::vector<std::size_t> positionsIn(const NoteList& list, const std::vector<const Note*>& notes) {
    std::vector<std::size_t> positions;
    positions.reserve(notes.size());
    for (const Note* note : notes) {
        positions.push_back(list.indexOf(*note));
    }
    return positions;
}

// Whether `after` is `before` with one element moved elsewhere; gives the element's old and new row.
std::optional<std::pair<int, int>> singleMove(const std::vector<std::size_t>& before,
                                              const std::vector<std::size_t>& after) {
    if (before.size() != after.size()) {
        return std::nullopt;
    }
    const auto first = std::mismatch(before.begin(), before.end(), after.begin());
    if (first.first == before.end()) {
        return std::nullopt;
    }
    const auto last = std::mismatch(before.rbegin(), before.rend(), after.rbegin());
    const std::size_t from = std::size_t(first.first - before.begin());
    const std::size_t to = before.size() - 1 - std::size_t(last.first - before.rbegin());
    // Moved up: the element at `to` now stands at `from`, the others shifted down by one.
    if (after[from] == before[to] &&
        std::equal(before.begin() + std::ptrdiff_t(from), before.begin() + std::ptrdiff_t(to),
                   after.begin() + std::ptrdiff_t(from) + 1)) {
        return std::pair<int, int>(int(to), int(from));
    }
    // Moved down: the element at `from` now stands at `to`.
    if (after[to] == before[from] &&
        std::equal(before.begin() + std::ptrdiff_t(from) + 1, before.begin() + std::ptrdiff_t(to) + 1,
                   after.begin() + std::ptrdiff_t(from))) {
        return std::pair<int, int>(int(from), int(to));
    }
    return std::nullopt;
}

} // namespace

std::vector<std::size_t> NotesHomePageState::computeVisible() const {
    if (isShowingTrash_) {
        return positionsIn(notes_, trashNotes());
    }
    // The query is what the field shows, including a syllable the input method is still composing.
    return positionsIn(notes_, notes_.search(SearchQuery::fromField(searchController.value()),
                                             filterValue(selectedFolder_), filterValue(selectedTag_)));
}

void NotesHomePageState::rebuildVisible() {
    visible_ = computeVisible();
    emit visibleNotesReset();
}

void NotesHomePageState::refreshVisibleAfterEdit(std::size_t index) {
    std::vector<std::size_t> next = computeVisible();
    if (next == visible_) {
        emit noteChanged(index);
        return;
    }
    const std::optional<std::pair<int, int>> move = singleMove(visible_, next);
    visible_ = std::move(next);
    if (move) {
        emit visibleNoteMoved(move->first, move->second);
        emit noteChanged(index);
    } else {
        emit visibleNotesReset();
    }
}

void NotesHomePageState::setSelectedFolder(const QString& folder) {
    if (folder != selectedFolder_) {
        selectedFolder_ = folder;
        rebuildVisible();
    }
}

void NotesHomePageState::setSelectedTag(const QString& tag) {
    if (tag != selectedTag_) {
        selectedTag_ = tag;
        rebuildVisible();
    }
}

void NotesHomePageState::setShowingTrash(bool showing) {
    if (showing == isShowingTrash_) {
        return;
    }
    isShowingTrash_ = showing;
    rebuildVisible();
    emit pageChanged();
}

void NotesHomePageState::toggleTrash() {
    const bool entering = !isShowingTrash_;
    setShowingTrash(entering);
    setShowingMobileDetail(entering);
    setSelectedNoteId(entering ? std::nullopt : firstActiveNoteId());
    syncControllersWithSelectedNote();
}

void NotesHomePageState::leaveDetail() {
    setShowingTrash(false);
    setShowingMobileDetail(false);
}

void NotesHomePageState::focusSearch() {
    setShowingTrash(false);
    searchFocusNode.requestFocus();
}

QStringList NotesHomePageState::folders() const {
    QStringList values;
    for (const Note& note : notes_) {
        if (!note.isTrashed()) {
            addTrimmed(values, note.folder);
        }
    }
    return choices(std::move(values));
}

QStringList NotesHomePageState::tags() const {
    QStringList values;
    for (const Note& note : notes_) {
        if (!note.isTrashed()) {
            for (const QString& tag : note.tags) {
                addTrimmed(values, tag);
            }
        }
    }
    return choices(std::move(values));
}

const Note* NotesHomePageState::selectedNote() const {
    return selectedNoteId_ ? notes_.find(*selectedNoteId_) : nullptr;
}

// Loading a note into the editor is not an edit: its time, place and stored row stay as they are.
void NotesHomePageState::selectNote(const QString& id) {
    setSelectedNoteId(id);
    setShowingMobileDetail(true);
    syncControllersWithSelectedNote();
}

QStringList NotesHomePageState::parseTags(const QString& text) {
    QStringList tags;
    std::unordered_set<QString> seen;
    for (const QStringView piece : QStringView(text).split(u',')) {
        QString tag = piece.trimmed().toString();
        if (!tag.isEmpty() && seen.insert(tag).second) {
            tags.append(std::move(tag));
        }
    }
    return tags;
}

} // namespace notara
