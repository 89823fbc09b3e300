#pragma once

#include "model/clock.h"
#include "model/note.h"
#include "storage/note_store.h"
#include "strings/app_strings.h"

#include <QString>

#include <map>
#include <set>
#include <vector>

namespace notara {

struct MergedNotes {
    std::vector<Note> notes;
    // The id of a note both copies changed -> the id of this copy's version, kept as a new note.
    std::map<QString, QString> conflictCopies;
    // Per note, its position in `theirs` where it is the other copy's note as it is; kNotTheirs for
    // a note of this copy's. The store can be handed back the text it read for the former.
    std::vector<std::size_t> theirsIndex;
    static constexpr std::size_t kNotTheirs = std::size_t(-1);
};

// The other copy's notes (`theirs`) with this copy's changes (`mine`) on top, as a reload after a
// refused save makes them. A change made here wins where the other copy left the note alone; where
// both changed it, neither is overwritten: this copy's version becomes a new note titled as a
// conflicting copy, with an id neither list holds (from the clock's microseconds upwards).
//
// `changedByLoadOnly` names the notes that only this copy's loading changed (a repaired title, a
// converted body, a purge), which nobody edited: where the other copy changed one too, its version
// is taken as it is, since it went through the same loading.
MergedNotes mergeEdits(const std::vector<Note>& mine, std::vector<Note> theirs,
                       const SnapshotComparison& changes, const std::set<QString>& changedByLoadOnly,
                       const AppStrings& texts, const Clock& clock);

} // namespace notara
