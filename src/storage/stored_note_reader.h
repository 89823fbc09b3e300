#pragma once

#include "model/note.h"

#include <optional>
#include <string_view>

namespace notara {

// A note read straight from its stored text, and its id as it stands in that text.
struct StoredNoteText {
    Note note;
    std::string_view id;
};

// Reads a stored note text without building its JSON value first: the form every note takes once
// this program has saved it, so nearly every row of a store. Gives the note only when `text` is
// exactly compactJson(note.toJson()) of a note whose payload passes notePayloadProblem() (whether
// its id repeats another note's is the caller's to check). Then parsing the text, validating it and
// Note::fromJson would give the same note, and saving it writes the same text.
//
// Gives nothing whenever the text is anything else: other member order, white space, another
// escape, an id with escapes, a value that fails validation or that a load would change. Such
// texts take the general path, which alone words the errors.
std::optional<StoredNoteText> readStoredNoteText(std::string_view text);

} // namespace notara
