/*
 * Builds the starter note from a time and a set of texts, and recognises an unedited one by
 * building it again and comparing.
 */
#include "workspace/first_run_note.h"

#include "model/date_time.h"

namespace notara {

Note firstRunNote(const DateTime& now, const AppStrings& text) {
    Note note =
        Note::make(microsecondIdentifier(now), text.firstNoteTitle(), text.firstNoteBody(), text.personal(),
                   QStringList{text.startTag(), text.ideaTag()}, kDefaultLightNoteColor, now, now);
    note.isPinned = true;
    return note;
}

bool isUntouchedFirstRunNote(const Note& note) {
    if (!note.isPinned || note.isTrashed() || note.createdAt != note.updatedAt) {
        return false; // the cheap refusal of almost every note
    }
    for (const char* language : {"en", "ko"}) {
        // Reusing the note's own creation time makes both dates agree, since the check above
        // required them equal.
        Note made = firstRunNote(note.createdAt, AppStrings(QString::fromLatin1(language)));
        // Identifiers may differ without the note counting as changed.
        made.id = note.id;
        if (made == note) {
            return true;
        }
    }
    return false;
}

} // namespace notara
