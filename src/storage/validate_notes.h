#pragma once

#include "model/json.h"

namespace notara {

// Checks a list of note payloads. Raises FormatError with the message of the first failing
// payload ("Expected a note list." when the value is not an array). Valid payloads pass unchanged.
void validateNotes(const Json& value);

// The message one payload fails with, leaving out only whether its id repeats an earlier one;
// nullptr when the payload is valid. A payload whose "id" is not a non-empty text fails with the
// same message a repeated id gives, so callers that track ids themselves reproduce validateNotes.
const char* notePayloadProblem(const Json& payload);

inline constexpr const char* kInvalidOrDuplicateNote = "Invalid or duplicate note.";

} // namespace notara
