#include "workspace/merge_edits.h"

namespace notara {

MergedNotes mergeEdits(const std::vector<Note>& mine, std::vector<Note> theirs,
                       const SnapshotComparison& changes, const std::set<QString>& changedByLoadOnly,
                       const AppStrings& texts, const Clock& clock) {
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
            // New here, or changed here while the other copy removed it: the edit is kept. A note
            // only loading touched is no edit, and the other copy's removal stands.
            if (!changedByLoadOnly.contains(note.id) || !changedElsewhere(note.id)) {
                merged.notes.push_back(note);
            }
        } else if (!changedElsewhere(note.id)) {
            merged.notes[position->second] = note;
        } else if (changedByLoadOnly.contains(note.id)) {
            continue;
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

} // namespace notara
