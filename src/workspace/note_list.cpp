// The workspace's note list: the single path through which notes are added, edited and removed.
#include "workspace/note_list.h"

#include <utility>

namespace notara {

const Note* NoteList::find(const QString& id) const {
    const std::optional<std::size_t> index = indexOf(id);
    return index ? &notes_[*index] : nullptr;
}

void NoteList::append(Note note) {
    notes_.push_back(std::move(note));
    caches_.noteAppended();
    ++revision_;
}

void NoteList::replaceAll(std::vector<Note> notes) {
    const std::vector<Note> old = std::exchange(notes_, std::move(notes));
    caches_.notesReplaced(old);
    ++revision_;
}

void NoteList::replaceAllLoaded(std::vector<Note> notes, std::vector<PreparedPayload> stored) {
    notes_ = std::move(notes);
    caches_.notesLoaded(std::move(stored));
    ++revision_;
}

} // namespace notara
