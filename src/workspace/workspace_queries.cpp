#include "workspace/note_caches.h"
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
    for (const Note& note : notes) {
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
    return caches_->sortedActive(notes);
}

std::vector<const Note*> NotesHomePageState::visibleNotes() const {
    if (isShowingTrash) {
        return trashNotes();
    }
    return caches_->search(notes, searchController.text().trimmed().toLower(), filterValue(selectedFolder),
                           filterValue(selectedTag));
}

QStringList NotesHomePageState::folders() const {
    QStringList values;
    for (const Note& note : notes) {
        if (!note.isTrashed()) {
            addTrimmed(values, note.folder);
        }
    }
    return choices(std::move(values));
}

QStringList NotesHomePageState::tags() const {
    QStringList values;
    for (const Note& note : notes) {
        if (!note.isTrashed()) {
            for (const QString& tag : note.tags) {
                addTrimmed(values, tag);
            }
        }
    }
    return choices(std::move(values));
}

const Note* NotesHomePageState::selectedNote() const {
    if (!selectedNoteId) {
        return nullptr;
    }
    const std::optional<std::size_t> index = caches_->indexOf(notes, *selectedNoteId);
    return index ? &notes[*index] : nullptr;
}

Note* NotesHomePageState::mutableSelectedNote() {
    return selectedNoteId ? findNote(*selectedNoteId) : nullptr;
}

Note* NotesHomePageState::findNote(const QString& id) {
    const std::optional<std::size_t> index = caches_->indexOf(notes, id);
    return index ? &notes[*index] : nullptr;
}

void NotesHomePageState::selectNote(const QString& id) {
    selectedNoteId = id;
    isShowingMobileDetail = true;
    syncControllersWithSelectedNote();
    emit changed();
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
