/*
 * Starts from the other copy's list and lays this copy's changes over it in two passes. The first
 * goes through this copy's notes and replaces, appends or duplicates; the second drops what was
 * removed here. The notes and theirsIndex run in parallel, so each step that touches one has to
 * touch the other at the same place. Which side changed a note is taken from the comparison passed
 * in.
 */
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
    // These places hold throughout the first pass because it only replaces in place or appends at
    // the end; removals wait for the second pass.
    std::map<QString, std::size_t> positions;
    std::set<QString> takenIds;
    for (std::size_t i = 0; i < merged.notes.size(); ++i) {
        positions.emplace(merged.notes[i].id, i);
        takenIds.insert(merged.notes[i].id);
        merged.theirsIndex.push_back(i);
    }
    const auto append = [&merged](Note note) {
        merged.notes.push_back(std::move(note));
        merged.theirsIndex.push_back(MergedNotes::kNotTheirs);
    };
    std::set<QString> mineIds;
    for (const Note& note : mine) {
        mineIds.insert(note.id);
        // Every id of both lists must be in before the first copy is numbered, or a copy could
        // take the id of a note further on.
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
                append(note);
            }
        } else if (!changedElsewhere(note.id)) {
            // Replacing in place keeps the other copy's order.
            merged.notes[position->second] = note;
            merged.theirsIndex[position->second] = MergedNotes::kNotTheirs;
        } else if (changedByLoadOnly.contains(note.id)) {
            // Both sides changed the note but ended up equal in the case that falls through below,
            // so no copy is made then.
            continue;
        } else if (merged.notes[position->second] != note) {
            Note copy = note;
            // With 1000 and 1001 taken and the clock at 1000, the copy gets 1002; the next
            // conflict finds that taken and gets 1003.
            while (takenIds.contains(QString::number(nextId))) {
                ++nextId;
            }
            copy.id = QString::number(nextId);
            takenIds.insert(copy.id);
            copy.title = texts.conflictingCopyTitle(note.title);
            copy.hasAutomaticTitle = false;
            merged.conflictCopies.emplace(note.id, copy.id);
            append(std::move(copy));
        }
    }
    // Removed here (the trash emptied or purged) and left alone there: removed.
    std::size_t kept = 0;
    // Closes the gaps in one sweep: of four notes with the second dropped, those at 2 and 3 move
    // to 1 and 2, and kept ends at 3.
    for (std::size_t i = 0; i < merged.notes.size(); ++i) {
        const Note& note = merged.notes[i];
        if (!mineIds.contains(note.id) && changedHere(note.id) && !changedElsewhere(note.id)) {
            continue;
        }
        // Until something is dropped both indexes are equal, and moving a note onto itself could
        // empty it.
        if (kept != i) {
            merged.notes[kept] = std::move(merged.notes[i]);
            merged.theirsIndex[kept] = merged.theirsIndex[i];
        }
        ++kept;
    }
    merged.notes.resize(kept);
    merged.theirsIndex.resize(kept);
    return merged;
}

} // namespace notara
