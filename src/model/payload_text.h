#pragma once

#include "model/json.h"
#include "model/note.h"

#include <cstddef>
#include <string_view>

namespace notara {

// Whether `text` is exactly what compactJson(note.toJson()) writes, where `payload` is the value
// read from `text`, `payload` passed validation, and `note` is Note::fromJson(payload). A load
// keeps the texts it read for every note whose text this confirms and that it did not change, so
// that its first save serialises only the notes that were repaired or converted. Checks the text
// and the value, never builds the payload again; false whenever it cannot tell.
bool isCanonicalPayloadText(std::string_view text, const Json& payload, const Note& note);

// The length of the escape at the start of `rest` (which starts with a backslash) when the writer
// escapes that way: the short escapes, and \u00xx in lower case for the other control characters
// only. Zero for any other escape.
std::size_t writerEscapeLength(std::string_view rest);

} // namespace notara
