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

// The first row where two lists of `size` rows, read through `before(row)` and `after(row)`, differ;
// `size` where they do not.
template <typename Before, typename After>
std::size_t firstDifference(std::size_t size, Before before, After after) {
    std::size_t row = 0;
    while (row < size && before(row) == after(row)) {
        ++row;
    }
    return row;
}

// Whether `after` is `before` with one element moved elsewhere, both `size` long and first differing
// at row `from`; gives the element's old and new row.
template <typename Before, typename After>
std::optional<std::pair<std::size_t, std::size_t>> singleMove(std::size_t from, std::size_t size,
                                                              Before before, After after) {
    if (from >= size) {
        return std::nullopt;
    }
    std::size_t to = size - 1;
    while (before(to) == after(to)) {
        --to;
    }
    const auto shifted = [&](std::size_t first, std::size_t last, std::ptrdiff_t by) {
        for (std::size_t row = first; row < last; ++row) {
            if (before(row) != after(std::size_t(std::ptrdiff_t(row) + by))) {
                return false;
            }
        }
        return true;
    };
    // Moved up: the element at `to` now stands at `from`, the others shifted down by one.
    if (after(from) == before(to) && shifted(from, to, 1)) {
        return std::pair(to, from);
    }
    // Moved down: the element at `from` now stands at `to`.
    if (after(to) == before(from) && shifted(from + 1, to + 1, -1)) {
        return std::pair(from, to);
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

bool NotesHomePageState::showsEveryActiveNote() const {
    return !isShowingTrash_ && selectedFolder_ == kAllFilter && selectedTag_ == kAllFilter &&
           SearchQuery::fromField(searchController.value()).isEmpty();
}

void NotesHomePageState::refreshVisibleAfterEdit(std::size_t index, NoteFields fields) {
    // Typing in a note of a long list must not cost a list of every note per keystroke: where the
    // list shows every active note, it is compared with the display order in place.
    if (showsEveryActiveNote()) {
        const std::vector<const Note*>& sorted = notes_.sortedActive();
        if (sorted.size() == visible_.size()) {
            const auto before = [this](std::size_t row) { return visible_[row]; };
            const auto after = [this, &sorted](std::size_t row) { return notes_.indexOf(*sorted[row]); };
            const std::size_t size = visible_.size();
            const std::size_t from = firstDifference(size, before, after);
            if (from == size) {
                emit noteChanged(index, fields);
                return;
            }
            if (const auto move = singleMove(from, size, before, after)) {
                const auto at = [this](std::size_t row) { return visible_.begin() + std::ptrdiff_t(row); };
                if (move->first > move->second) {
                    std::rotate(at(move->second), at(move->first), at(move->first + 1));
                } else {
                    std::rotate(at(move->first), at(move->first + 1), at(move->second + 1));
                }
                emit visibleNoteMoved(int(move->first), int(move->second));
                emit noteChanged(index, fields);
                return;
            }
        }
    }
    std::vector<std::size_t> next = computeVisible();
    if (next == visible_) {
        emit noteChanged(index, fields);
        return;
    }
    std::optional<std::pair<std::size_t, std::size_t>> move;
    if (next.size() == visible_.size()) {
        const auto before = [this](std::size_t row) { return visible_[row]; };
        const auto after = [&next](std::size_t row) { return next[row]; };
        move = singleMove(firstDifference(next.size(), before, after), next.size(), before, after);
    }
    visible_ = std::move(next);
    if (move) {
        emit visibleNoteMoved(int(move->first), int(move->second));
        emit noteChanged(index, fields);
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
