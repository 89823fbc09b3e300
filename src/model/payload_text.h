#pragma once

#include "model/json.h"
#include "model/note.h"

#include <cstddef>
#include <string_view>

namespace notara {

// Whether `text` is exactly what compactJson(note.toJson()) writes, where `payload` is the value
// read from `text`, `payload` passed validation, and `note` is Note::fromJson(payload): the texts
// the store's straight reader (readStoredNoteText) must take, which its tests and fuzzer hold it
// to. Checks the text and the value, never builds the payload again; false whenever it cannot tell.
bool isCanonicalPayloadText(std::string_view text, const Json& payload, const Note& note);

// The length of the escape at the start of `rest` (which starts with a backslash) when the writer
// escapes that way: the short escapes, and \u00xx in lower case for the other control characters
// only. Zero for any other escape.
std::size_t writerEscapeLength(std::string_view rest);

} // namespace notara
